#!/usr/bin/env python3
"""Writes the seed corpus of the recording harnesses (SIQ, R&S, Agilent, ADI and generic text readers),
byte by byte with struct (little-endian), independently of the readers and writers under test. A pair's
input starts with one byte that gives the header's share of the rest (see FuzzInput.h). Run from
this folder; the output is committed."""
import os
import struct


def samples(n):
    return b''.join(struct.pack('<hh', k + 1, -(k + 1)) for k in range(n))


def pair(header, body):
    header = header.encode()
    rest = len(header) + len(body)
    for share in range(256):
        if rest * share // 255 == len(header):
            return bytes([share]) + header + body
    raise ValueError('no share splits this pair')


def write(folder, name, data):
    folder = os.path.join('corpus', folder)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data.encode() if isinstance(data, str) else data)


SIQH = ('RSASIQHT:1\nNumberFormat:IQ-Int16\nSampleRate: 1.5e6\nDataScale=.5\nCenterFrequency:2.4e9\n'
        'AcqBandwidth:1.2e6\nTimeRefWallTime:2021-03-04T05:06:07.250\n')
write('SIQFile', 'valid', pair(SIQH, samples(6) + b'\x10\x20'))
write('SIQFile', 'no_scale', pair('RSASIQHT:1\nNumberFormat:IQ-Int16\nSampleRate 1\n', samples(2)))
write('SIQFile', 'big_endian', pair('RSASIQHT:1\nNumberFormat:IQ-Int16\nDataEndian:Big\n', samples(2)))
write('SIQFile', 'empty', b'')
write('SIQFile', 'subnormal_rate', pair('RSASIQHT:1\nNumberFormat:IQ-Int16\nSampleRate 5e-324\nDataScale 1\n',
                                        samples(2)))

write('ReadRSWvFile', 'valid', b'{TYPE: SMU-WV,0}{DATE:2020-1-2;03:04:05}{CLOCK:1000.5}{LEVEL OFFS:0.0, 0.0}'
      b'{FREQUENCY:-1e6}{SAMPLES:3}{WAVEFORM-13:#' + samples(3) + b'}\x40\x10')
write('ReadRSWvFile', 'padded', b'{CLOCK:10}{EMPTYTAG-9:#abcdefgh}{WAVEFORM-9:#' + samples(2) + b'}')
write('ReadRSWvFile', 'lying_count', b'{CLOCK:5}{SAMPLES:99999999999}{WAVEFORM-9:#' + samples(2) + b'}')
write('ReadRSWvFile', 'negative_clock', b'{CLOCK:-5}{WAVEFORM-5:#' + samples(1) + b'}')
write('ReadRSWvFile', 'subnormal_clock', b'{CLOCK:5e-324}{WAVEFORM-9:#' + samples(2) + b'}')

WVH = ('{TYPE:RAW16LE}{COMPONENTS:IQ}{RESOLUTION:16}{DATE:2019-12-31;23:59:58}{CLOCK:4e6}{REFLEVEL:10.00}'
       '{FREQUENCY:-2.5e9}')
write('ReadRSWvdhFile', 'valid', pair(WVH, samples(5) + b'\x30\x08'))
write('ReadRSWvdhFile', 'no_level', pair('{TYPE:RAW16LE}\n{CLOCK:1}\n', samples(1)))
write('ReadRSWvdhFile', 'huge_level', pair('{TYPE:RAW16LE}{CLOCK:1}{REFLEVEL:500}', samples(1)))
write('ReadRSWvdhFile', 'subnormal_clock', pair('{TYPE:RAW16LE}{CLOCK:5e-324}', samples(2)))

BINH = 'XDelta .5e-6\nYScale -0.25\nInputCenter 1e9\nFreqValidMin 0\nFreqValidMax 1e6\nXStart 1e-6\n'
write('AgilentBinFile', 'valid', pair(BINH, samples(4) + b'\x3e\x05'))
write('AgilentBinFile', 'zero_delta', pair('XDelta 0\nYScale 1\n', samples(1)))
write('AgilentBinFile', 'huge_delta', pair('XDelta 1e308\nYScale 1\n', samples(2)))

VSA = ('InputZoom\tTRUE\nInputCenter\t1000000.0\nXDelta\t1.0E-06\nXDomain\t2\nXUnit\tSec\n'
       'FreqValidMax\t1200000.0\nFreqValidMin\t800000.0\nXStart\t-2.0E-06\nY\n')
write('AgilentVSATxtFile', 'valid', VSA + '0.5 -0.25\n# note\n1.5\t2.5\nnan 1\n-1e-3 4\n')
write('AgilentVSATxtFile', 'no_samples', VSA)
write('AgilentVSATxtFile', 'huge_delta', 'XDelta 1e308\n1 2\n3 4\n')
write('ADIVSATxtFile', 'valid', VSA + '1.250000e-01,-3.500000e+00\n1.000000e-06,9.750000e+00\n')
write('ADIVSATxtFile', 'integers', 'XDelta 1\n100,-200\n32767,0\n')
write('ADIVSATxtFile', 'huge_delta', 'XDelta 1e308\n1,2\n3,4\n')

write('ADIDpgTxtFile', 'valid', 'header\n1\n2\n3\ntext\n4\n5\n6\n7\n')
write('ADIDpgTxtFile', 'one_value', '1.5\n')

write('GenericTxtIQInputFile', 'iq_csv', 'I,Q\n0.5,-0.25\n1,2\n# c\n3,4\n\x20\x03')
write('GenericTxtIQInputFile', 'time_iq', 't I Q\n0 1 2\n0.001 3 4\n0.002 5 6\n')
write('GenericTxtIQInputFile', 'bad_times', '1 0 0\n1 1 1\n')
write('GenericTxtIQInputFile', 'far_times', '0 1 2\n1e308 3 4\n')
