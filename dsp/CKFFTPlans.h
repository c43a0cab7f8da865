// The process-wide plan table behind CKFFT (internal to the FFT sources).
#pragma once

#include <fftw3.h>

#include <filesystem>
#include <string>

namespace ckfft {

// The current plan for a power-of-two length, direction and thread count, made at the first request:
// from wisdom with measured quality when the wisdom holds the size, else an estimated plan that the
// background measurer (when running) later replaces. Raises CKError when FFTW gives no plan.
fftwf_plan FindOrMakePlan(int length, int direction, int threads);

bool LoadWisdom(const std::filesystem::path& path);
bool SaveWisdom(const std::filesystem::path& path);
void StartMeasuring(const std::filesystem::path& wisdomPath);
void WaitForMeasuring();
bool IsMeasured(int length, int direction, int threads);
int PlanCount();
// Writes a temporary file beside path and renames it over path; false (and no temporary left) on failure.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& text);

}  // namespace ckfft
