"""Data for histogram_stats.json: 20000 log-normal latencies, skewed so mean and median part."""

import numpy as np


def data(rng):
    return {"requests.latency": rng.lognormal(mean=4.0, sigma=0.4, size=20_000)}
