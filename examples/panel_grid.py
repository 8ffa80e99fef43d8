"""Data for panel_grid.json: a year of daily weather and 5000 gamma-distributed sizes."""

import numpy as np


def data(rng):
    day = np.arange(365, dtype=np.float64)
    temperature = 11 + 9 * np.sin((day - 110) / 365 * 2 * np.pi) + rng.normal(scale=2.0, size=day.size)
    rain = rng.gamma(shape=0.8, scale=3.0, size=day.size) * (1.3 - 0.5 * np.sin((day - 110) / 365 * 2 * np.pi))
    return {
        "weather.day": day,
        "weather.temperature": temperature,
        "weather.rain": rain,
        "sizes.value": rng.gamma(shape=3.0, scale=2.0, size=5000),
    }
