"""Data for scatter_basic.json: petal sizes of three made-up iris species, 50 each."""

import numpy as np


def data(rng):
    species = {"setosa": (0.25, 1.45), "versicolor": (1.3, 4.25), "virginica": (2.0, 5.55)}
    names = np.repeat(list(species), 50)
    centre = np.array([species[name] for name in names])
    petals = centre + rng.normal(scale=(0.15, 0.4), size=centre.shape)
    return {"iris.width": petals[:, 0], "iris.length": petals[:, 1], "iris.species": names.tolist()}
