"""Data for scatter_bins_legend.json: three Gaussian clusters of 600 points."""

import numpy as np


def data(rng):
    centres = {"north": (2.0, 8.0), "east": (7.0, 5.0), "south": (3.0, 2.0)}
    names = np.repeat(list(centres), 600)
    centre = np.array([centres[name] for name in names])
    points = centre + rng.normal(scale=1.1, size=centre.shape)
    return {"clusters.x": points[:, 0], "clusters.y": points[:, 1], "clusters.cluster": names.tolist()}
