"""Data for titles.json: a damped sine wave sampled 800 times."""

import numpy as np


def data(rng):
    t = np.linspace(0.0, 10.0, 800)
    return {"wave.t": t, "wave.v": np.exp(-0.25 * t) * np.sin(3 * t) + rng.normal(scale=0.03, size=t.size)}
