# Writes FILE: an R&S .wv file whose header is about BYTES bytes of empty tags ("{A:}") between its clock
# tag and a waveform tag of two samples.
#   cmake -DFILE=<path> -DBYTES=<count> -P make_tag_stuffed_wv.cmake
math(EXPR tags "${BYTES} / 4")
string(REPEAT "{A:}" ${tags} stuffing)
file(WRITE ${FILE} "{TYPE: SMU-WV,0}{CLOCK:1000}${stuffing}{SAMPLES:2}{WAVEFORM-9:#AAAABBBB}")
