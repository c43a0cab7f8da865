/*
 * Keeps its own copy of a sampled signal, computes a time-frequency grid from it and paints that
 * grid into a bitmap through a colour map. SetNumPoints sizes the grid and the bitmap,
 * SetInputData copies the samples, ComputeSpgm fills the grid and sets computed, and DrawSpgm
 * paints only once computed is set, setting drawn. Errors are thrown as CKError pointers, and each
 * method adds its own name to the call stack before rethrowing.
 */
#include "plotting/CWPlotSpgm.h"

#include <vector>

#include "core/CKArrayMath.h"
#include "core/CKError.h"

CWPlotSpgm::CWPlotSpgm() {
    colorMap.SetType(kColorMapRainbow);
}

void CWPlotSpgm::SetNumPoints(int timePoints, int freqPoints) {
    try {
        if (timePoints <= 0)
            throw new CKError("Invalid number of time points.");
        if (freqPoints <= 0)
            throw new CKError("Invalid number of frequency points.");
        // Returning early on an unchanged size keeps an already computed grid valid.
        if (timePoints == numTimePoints && freqPoints == numFreqPoints)
            return;
        spectrogram.SetSize(timePoints, freqPoints);
        // The argument order is the reverse of the grid's: each grid row (one time) becomes one
        // bitmap row of freqPoints values.
        bitmap.SetSize(freqPoints, timePoints);
        numTimePoints = timePoints;
        numFreqPoints = freqPoints;
        // A resized grid holds nothing yet, so DrawSpgm must not paint it until ComputeSpgm runs
        // again.
        computed = false;
    } catch (CKError* e) {
        e->AddToCallStack("CWPlotSpgm::SetNumPoints");
        throw;
    }
}

void CWPlotSpgm::SetInputData(const CKCArrayTD* input) {
    try {
        if (!input)
            throw new CKError(3);
        if (!inputData)
            inputData = std::make_unique<CKCArrayTD>();
        inputData->Set(input);
        inputData->SetTimeOrigin(input->GetTimeOrigin());
        centerFreq = input->GetCenterFrequency();
    } catch (CKError* e) {
        e->AddToCallStack("CWPlotSpgm::SetInputData");
        throw;
    }
}

void CWPlotSpgm::ComputeSpgm() {
    try {
        // With no input, or an empty one, this returns silently and computed keeps its old value.
        if (!inputData || inputData->GetNumPoints() <= 0 || !inputData->GetData())
            return;
        const double fs = inputData->GetSampleRate();
        const double bandwidth = inputData->GetBandwidth();
        double start = startFreq, stop = stopFreq, resolution = rbw;
        // For example, with bandwidth 1e6 the span is -5e5..5e5; with no bandwidth and fs 1e6,
        // complex data gives -5e5..5e5 and real data gives 0..5e5.
        if (autoFreq) {
            if (bandwidth > 0.0) {
                start = -bandwidth / 2.0;
                stop = bandwidth / 2.0;
            } else {
                start = inputData->GetComplexFlag() ? -fs / 2.0 : 0.0;
                stop = fs / 2.0;
            }
        }
        if (autoRBW)
            resolution = fs / 400.0;
        spectrogram.SetParameters(stepByOne, numTimePoints, numFreqPoints, start, stop, timeRange,
                                  resolution);
        spectrogram.SetDSPWindowShape(dspWindow);
        spectrogram.SetInputData(inputData.get());
        spectrogram.Compute();
        // The requested values are replaced by those the spectrogram reports, so callers read back
        // what was actually used.
        startFreq = spectrogram.GetStartFreq();
        stopFreq = spectrogram.GetStopFreq();
        rbw = spectrogram.GetActualRBW();
        timeStart = spectrogram.GetStartTime();
        timeStop = spectrogram.GetStopTime();
        timeSpan = timeStop - timeStart;
        computed = true;
    } catch (CKError* e) {
        e->AddToCallStack("CWPlotSpgm::ComputeSpgm");
        throw;
    }
}

void CWPlotSpgm::DrawSpgm() {
    try {
        if (!computed)
            return;
        const int rows = spectrogram.GetNumRows();
        const int columns = spectrogram.GetNumColumns();
        if (rows <= 0)
            throw new CKError("Invalid number of time domain points.");
        if (columns <= 0)
            throw new CKError("Invalid number of frequency domain points.");
        // Each grid row must fill exactly one bitmap row.
        if (numFreqPoints != columns)
            throw new CKError("Bitmap width is not equal to the number of frequency points.");
        std::vector<float> row(static_cast<size_t>(columns));
        for (int i = 0; i < rows; ++i) {
            // Converts one row to dBm with -200 as the lowest value, then maps it to colours
            // between powerMin and powerMax (passed max first).
            CKArrayMath::LogMagdBm(spectrogram.GetRowPtr(i), row.data(), columns, -200.0f);
            bitmap.SetRow(i, row.data(), columns, powerMax, powerMin, &colorMap);
        }
        drawn = true;
    } catch (CKError* e) {
        e->AddToCallStack("CWPlotSpgm::DrawSpgm");
        throw;
    }
}
