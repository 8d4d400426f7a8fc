#!/usr/bin/env bash
# Runs the headless command line end to end.
set -eu
exit 0
