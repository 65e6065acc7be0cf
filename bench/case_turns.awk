# The figures of a desktop benchmark that takes turns between cases in one process
# (desktop_map.sh, desktop_mirror.sh), from the console's JSON lines: a `log "case NAME"` line
# starts a turn of that case, measured between the two `stats` lines that follow it.
# Prints each case's frames per second (over all its turns), ms a frame and draw calls a frame
# (the mean of the turns' last frames), then the first case's share of the frame time against
# the second (what it costs) and the frame time of the first against the second.
#   awk -v cases="on off" -v labels="minimap on,minimap off" -v subject=minimap -f bench/case_turns.awk
# With -v texture=NAME, stats lines after `log "case end"` give the draw calls of that camera
# texture in the frames that draw it.
/"text":"case / { match($0, /case [a-z]+/); c = substr($0, RSTART + 5, RLENGTH - 5); n = 0; next }
/"cmd":"stats"/ {
  match($0, /"frame":[0-9]+/); f = substr($0, RSTART + 8, RLENGTH - 8) + 0
  match($0, /"realSeconds":[0-9.e+-]+/); t = substr($0, RSTART + 14, RLENGTH - 14) + 0
  match($0, /"drawCalls":[0-9]+/); d = substr($0, RSTART + 12, RLENGTH - 12) + 0
  if (c == "end") {
    looked++
    if (texture != "" && match($0, "\"" texture "\":[0-9]+")) { own += substr($0, RSTART + length(texture) + 3, RLENGTH - length(texture) - 3); drawn++ }
    next
  }
  if (n == 0) { f0 = f; t0 = t } else { frames[c] += f - f0; time[c] += t - t0; calls[c] += d; turns[c]++ }
  n++
}
END {
  count = split(cases, order, " ")
  split(labels, names, ",")
  for (i = 1; i <= count; i++) { k = order[i]
    printf "%-12s %6.1f frames per second, %5.1f ms a frame, %4.0f draw calls a frame\n", names[i], frames[k] / time[k], 1000 * time[k] / frames[k], calls[k] / turns[k] }
  if (texture != "")
    printf "%-12s %6.0f draw calls in a frame it draws (drawn in %d of %d frames)\n", subject, drawn ? own / drawn : 0, drawn, looked
  on = time[order[1]] / frames[order[1]]; off = time[order[2]] / frames[order[2]]
  printf "%s share of the frame: %.1f%%; the frame with it %+.1f%% against %s\n", subject, 100 * (on - off) / on, 100 * (on - off) / off, names[2]
}
