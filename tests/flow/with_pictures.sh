#!/bin/sh
# Runs a console script in which @PICTURES@ stands for the absolute path of ./pictures, the
# test's pictures folder: stored picture paths are absolute.
# usage: with_pictures.sh SCRIPT GAME [GAME_ARGS...]
script=$1
shift
sed "s|@PICTURES@|$PWD/pictures|g" "$script" | exec "$@" --script -
