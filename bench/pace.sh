#!/usr/bin/env bash
# The window at a player's pace, offscreen and under Xvfb, e.g. `bash bench/pace.sh --rolls 240 --idle-ms 10000`.
exec bash "$(dirname "$0")/run-twice.sh" pace_bench "$@"
