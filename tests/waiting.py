"""Waiting for a state, for the tests of the desktop program and of the page alike: the state is asked
for again and again until it holds, and a state that does not come within the deadline fails the test."""

import time

# Generous, since a loaded two-core machine may be slow; every wait ends as soon as its state holds.
TIMEOUT = 20.0


def wait_for(predicate, timeout=TIMEOUT, interval=0.01, what="a state"):
    """Returns the predicate's first true value, or fails after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(interval)
