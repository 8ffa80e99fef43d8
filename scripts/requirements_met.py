"""Exits 0 when every requirement of the given file is installed in this
interpreter at a version the file allows, 1 otherwise (also when the file holds
a line this check does not understand), without touching the network."""

import sys
from importlib import metadata


def met(line):
    from packaging.requirements import Requirement

    requirement = Requirement(line)
    if requirement.marker is not None and not requirement.marker.evaluate():
        return True
    try:
        version = metadata.version(requirement.name)
    except metadata.PackageNotFoundError:
        return False
    return requirement.specifier.contains(version, prereleases=True)


def main(path):
    try:
        with open(path, encoding="utf-8") as requirements:
            lines = [line.split("#", 1)[0].strip() for line in requirements]
        return all(met(line) for line in lines if line)
    except Exception:
        return False


if __name__ == "__main__":
    sys.exit(0 if main(sys.argv[1]) else 1)
