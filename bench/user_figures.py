"""The figures users draw, as benchmark peers see them: a 1920x1080 figure with a
title and one panel with axis titles, ticks, tick labels and grid.

- scatter: N points x, y ~ normal(0, 1), 6 px circles without stroke, coloured
  by bins over the string categories "0", "1", "2" (a Python list of str), with
  an overlay legend of three circles;
- histogram: N values ~ normal(0, 1), 50 bins, fill and a 1 px stroke, mean and
  median lines shown.
"""

import numpy as np

WIDTH, HEIGHT = 1920, 1080
MARKER_PX = 6
CATEGORIES = ["0", "1", "2"]
COLORS = ["#1f77b4", "#ff7f0e", "#2ca02c"]
HIST_FILL, HIST_STROKE = "#1f77b4", "#0b3c5d"
MEAN_COLOR, MEDIAN_COLOR = "#d62728", "#9467bd"


def _axis(title):
    return {"title": {"text": title}, "grid": True, "tickCount": 5}


def _figure(title, legends):
    return {"width": WIDTH, "height": HEIGHT, "background": "#ffffff",
            "title": {"text": title}, "legends": legends}


def scatter_template():
    elements = [{"label": {"text": name, "fontSize": 14, "fontWeight": 400, "box": {"height": None}},
                 "iconShape": "circle", "iconColor": color, "iconSize": 10, "labelGap": 6}
                for name, color in zip(CATEGORIES, COLORS)]
    legend = {"visible": True, "overlay": True, "placement": "top", "borderColor": "#cccccc",
              "borderWidth": 1, "legendElements": elements}
    layer = {"type": "scatter", "dataset": "d",
             "mapping": {"x": {"field": "x"}, "y": {"field": "y"},
                         "color": {"field": "c", "colorMapping-scatter": {
                             "type": "bins", "categories": CATEGORIES, "values": COLORS}}},
             "style": {"markerShape": "circle", "markerSize": float(MARKER_PX), "strokeWidth": 0.0}}
    return {"version": "2.0", "figure": _figure("Scatter", [legend]),
            "datasets": [{"name": "d", "schema": {"x": "number", "y": "number", "c": "string"}}],
            "panels": [{"xAxis": _axis("x"), "yAxis": _axis("y"), "layers": [layer]}]}


def histogram_template():
    layer = {"type": "histogram", "dataset": "d", "mapping": {"data": {"field": "v"}},
             "style": {"fillColor": HIST_FILL, "strokeColor": HIST_STROKE, "strokeWidth": 1.0},
             "stats": {"showMeanLine": True, "meanLineColor": MEAN_COLOR,
                       "showMedianLine": True, "medianLineColor": MEDIAN_COLOR},
             "config": {"binCount": 50}}
    return {"version": "2.0", "figure": _figure("Histogram", []),
            "datasets": [{"name": "d", "schema": {"v": "number"}}],
            "panels": [{"xAxis": _axis("value"), "yAxis": _axis("count"), "layers": [layer]}]}


def scatter_data(n):
    rng = np.random.default_rng(0)
    x, y = rng.normal(size=n), rng.normal(size=n)
    c = [CATEGORIES[i] for i in rng.integers(0, 3, size=n).tolist()]
    return {"d.x": x, "d.y": y, "d.c": c}


def histogram_data(n):
    return {"d.v": np.random.default_rng(0).normal(size=n)}
