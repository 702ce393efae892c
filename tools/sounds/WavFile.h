// 16-bit PCM WAV files: samples in −1 … 1 rounded to the nearest step, mono or stereo,
// 44.1 kHz. The same samples give the same bytes.
#pragma once

#include <string>
#include <vector>

namespace halyard::tools {

class WavFile {
public:
    static std::string encode(const std::vector<float>& interleaved, int channels, int sampleRate);
};

}  // namespace halyard::tools
