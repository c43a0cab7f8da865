#!/usr/bin/env python3
"""Writes the seed corpus of the .iqbin and .iqtxt harnesses, byte by byte with struct (little-endian),
independently of the readers and writers under test. Run from this folder; the output is committed."""
import math
import os
import struct


def iqbin(version, n, rate, origin, center, samples=(), extra=None):
    data = struct.pack('<iiddd', version, n, rate, origin, center)
    if version == 2:
        data += extra if extra is not None else bytes(1024)
    for i, q in samples:
        data += struct.pack('<ff', i, q)
    return data


def lfm_record(start, stop, duration, interval):
    common = struct.pack('<iii4xdif d i4x'.replace(' ', ''), 1, 7, 0, 0.0, 0, 0.0, 0.0, 0)
    kind = struct.pack('<ddddi', start, stop, duration, interval, 0)
    record = common + kind
    record += bytes(96 - len(record))
    return record + bytes(1024 - 96)


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data.encode() if isinstance(data, str) else data)


B = 'corpus/IQBinFile'
write(B, 'v1_four.iqbin', iqbin(1, 4, 1000.0, 0.5, 2.4e9, [(1, -1), (2, -2), (3, -3), (4, -4)]))
write(B, 'v2_zero_extra.iqbin', iqbin(2, 3, 2e6, -0.125, 915e6, [(1.5, -2.0), (0.0, 3.25), (-1e-7, 1e7)]))
write(B, 'v2_lfm.iqbin', iqbin(2, 2, 50e6, 0.0, 5.8e9, [(0.25, 0.5), (-0.75, 1.0)],
                               lfm_record(-10e6, 10e6, 20e-6, 1e-3)))
write(B, 'v3.iqbin', iqbin(3, 1, 1.0, 0.0, 0.0, [(1, 1)]))
write(B, 'negative_n.iqbin', iqbin(1, -1, 1.0, 0.0, 0.0))
write(B, 'nan_rate.iqbin', iqbin(1, 1, math.nan, 0.0, 0.0, [(1, 1)]))
write(B, 'inf_rate.iqbin', iqbin(1, 1, math.inf, 0.0, 0.0, [(1, 1)]))
write(B, 'subnormal_rate.iqbin', iqbin(1, 1, 5e-324, 0.0, 0.0, [(1, 1)]))
write(B, 'nan_center.iqbin', iqbin(1, 1, 1.0, 0.0, math.nan, [(1, 1)]))
write(B, 'inf_center.iqbin', iqbin(1, 1, 1.0, 0.0, -math.inf, [(1, 1)]))
write(B, 'nan_origin.iqbin', iqbin(1, 1, 1.0, math.nan, 0.0, [(1, 1)]))
write(B, 'nan_sample.iqbin', iqbin(1, 2, 1.0, 0.0, 0.0, [(1, math.nan), (2, 2)]))
write(B, 'inf_sample.iqbin', iqbin(1, 2, 1.0, 0.0, 0.0, [(1, 1), (math.inf, 2)]))
write(B, 'lying_count.iqbin', iqbin(1, 2**31 - 1, 1.0, 0.0, 0.0, [(1, 1)]))
write(B, 'short_header.iqbin', iqbin(1, 0, 1.0, 0.0, 0.0)[:20])
write(B, 'short_extra.iqbin', iqbin(2, 0, 1.0, 0.0, 0.0, extra=bytes(100)))
write(B, 'empty.iqbin', b'')

T = 'corpus/IQTxtFile'
HEAD = 'IQTxt v1\nNumSamples %12d\nSampleRate %.3f\nCenterFreq %.3f\n'
write(T, 'valid.iqtxt', HEAD % (3, 1000.0, 100.0) + '1.000000e+00 -1.000000e+00\n2.5e0 3\n-4 5\n')
write(T, 'crlf.iqtxt', (HEAD % (2, 10.0, 0.0)).replace('\n', '\r\n') + '1 2\r\n3 4\r\n')
write(T, 'odd_lines.iqtxt', HEAD % (5, 1.0, 0.0) + 'abc\n1.0,2.0\nnan nan\n\n' + ' ' * 2000 + '5 6\n')
write(T, 'lying_count.iqtxt', HEAD % (2**31 - 1, 1.0, 0.0) + '1 1\n')
write(T, 'too_few.iqtxt', HEAD % (4, 1.0, 0.0) + '1 1\n')
write(T, 'overflow_count.iqtxt', 'IQTxt v1\nNumSamples 99999999999999999999\nSampleRate 1\nCenterFreq 0\n')
write(T, 'bad_first_line.iqtxt', 'IQTxt v2\n')
write(T, 'swapped_keys.iqtxt', 'IQTxt v1\nSampleRate 1\nNumSamples 1\nCenterFreq 0\n1 1\n')
write(T, 'nan_rate.iqtxt', HEAD.replace('%.3f\nCenter', 'nan\nCenter') % (1, 0.0) + '1 1\n')
write(T, 'negative_rate.iqtxt', HEAD % (1, -5.0, 0.0) + '1 1\n')
write(T, 'subnormal_rate.iqtxt', 'IQTxt v1\nNumSamples 1\nSampleRate 5e-324\nCenterFreq 0\n1 1\n')
write(T, 'zero_samples.iqtxt', HEAD % (0, 1.0, 0.0))
write(T, 'empty.iqtxt', '')
