#!/usr/bin/env bash
# The loopback rate, offscreen and under Xvfb, e.g. `bash bench/roll_rate.sh --rolls 30000 --memory-rolls 0`.
exec bash "$(dirname "$0")/run-twice.sh" roll_rate "$@"
