// halyard_sounds <sound sources dir> <resources dir> <lame program> [--report]: synthesises
// every content/sounds/<Name>.txt into the file its "out" line names under "Audio/", as a
// 16-bit PCM WAV, encoded by LAME where the name ends in ".mp3" (constant bit rate, with the
// encoder's gapless tag, so a decoder trims its padding and a loop meets itself). Every
// source is read and checked first: a mistake prints "file:line: reason", exits 1 and writes
// nothing. Files are written through temporary names; files of "Audio/" that no source makes
// are removed. --report prints each sound's length, loudness and peak.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include "SoundSource.h"
#include "Synth.h"
#include "WavFile.h"

// Turns sound descriptions into audio files in passes that share indices. Sources are loaded into
// `scores`, and a mistake there ends the run; a few threads render them into `outputs`, index for
// index. WAV targets are then written directly, while other targets get a LAME process each, noted
// in `encoders`. The last steps wait for those processes, rename their results into place and
// sweep the directory. After loading, a failure just clears `good`, so the remaining files are
// still made and the exit code tells.
extern char** environ;

namespace fs = std::filesystem;
using halyard::tools::SoundScore;
using halyard::tools::SoundSource;
using halyard::tools::Synth;
using halyard::tools::WavFile;

namespace {

bool endsWith(const std::string& s, const std::string& tail)
{
    // The size test comes first because the subtraction is unsigned: for "a" and ".wav", 1 − 4
    // would wrap to a huge position and compare() would throw.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return in ? text.str() : std::string();
}

bool writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

// Replaces `target` by `bytes` through a temporary file, leaving it alone when unchanged.
bool replaceFile(const fs::path& target, const std::string& bytes)
{
    if (fs::exists(target) && readFile(target) == bytes) {
        return true;
    }
    // The temporary file lies beside the target, so rename() swaps the whole file in at once and a
    // reader finds the old bytes or the new, not a part.
    const fs::path temp = target.string() + ".tmp";
    std::error_code ec;
    if (!writeFile(temp, bytes)) {
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, target, ec);
    return !ec;
}

// Starts args[0] without waiting and returns its pid, or −1 if it cannot start; the caller must
// waitpid() for it. posix_spawn takes a path and does not search PATH.
pid_t spawn(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    return pid;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5 || (argc == 5 && std::string(argv[4]) != "--report")) {
        std::fprintf(stderr, "usage: %s <sound sources dir> <resources dir> <lame program> [--report]\n", argv[0]);
        return 2;
    }
    const fs::path sourcesDir(argv[1]);
    const fs::path audioDir = fs::path(argv[2]) / "Audio";
    const std::string lame = argv[3];
    const bool report = argc == 5;

    // Read and check everything first.
    std::vector<fs::path> paths;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(sourcesDir, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".txt") {
            paths.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting fixes which of two sources with the same "out"
    // counts as the first.
    std::sort(paths.begin(), paths.end());
    if (ec || paths.empty()) {
        std::fprintf(stderr, "%s: no sound sources\n", argv[1]);
        return 1;
    }
    std::vector<SoundScore> scores;
    std::map<std::string, std::string> madeBy;
    bool good = true;
    for (const fs::path& path : paths) {
        SoundSource source;
        if (!source.load(path.string())) {
            for (const std::string& e : source.errors()) {
                std::fprintf(stderr, "%s\n", e.c_str());
            }
            good = false;
            continue;
        }
        // emplace leaves an existing entry alone and returns it, so `it->second` is the source
        // that claimed the name first. The sweep at the end uses the same map as its list of files
        // to keep.
        const auto [it, fresh] = madeBy.emplace(source.score().out, path.string());
        if (!fresh) {
            std::fprintf(stderr, "%s:1: \"%s\" is made by %s too\n", path.string().c_str(), source.score().out.c_str(),
                         it->second.c_str());
            good = false;
            continue;
        }
        scores.push_back(source.score());
    }
    if (!good) {
        return 1;
    }

    // Synthesise side by side: each score is independent.
    std::vector<Synth::Output> outputs(scores.size());
    {
        // hardware_concurrency() may return 0 when the count is unknown; the clamp makes that 1.
        const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
        std::vector<std::thread> threads;
        for (size_t w = 0; w < workers; ++w) {
            threads.emplace_back([&, w]() {
                // With 4 workers and 10 scores, worker 1 renders 1, 5 and 9. No two threads share
                // an index and `outputs` already has its full size, so no lock is needed.
                for (size_t i = w; i < scores.size(); i += workers) {
                    outputs[i] = Synth::render(scores[i]);
                }
            });
        }
        for (std::thread& t : threads) {
            t.join();
        }
    }

    fs::create_directories(audioDir, ec);
    std::vector<std::pair<pid_t, size_t>> encoders;
    for (size_t i = 0; i < scores.size(); ++i) {
        const SoundScore& score = scores[i];
        const std::string wav = WavFile::encode(outputs[i].samples, outputs[i].channels, Synth::SAMPLE_RATE);
        const fs::path target = fs::path(argv[2]) / score.out;
        if (report) {
            std::printf("%s: %.3f s, loudness %.1f dBFS, peak %.1f dBFS\n", score.out.c_str(),
                        static_cast<double>(outputs[i].frames()) / Synth::SAMPLE_RATE, outputs[i].loudness,
                        outputs[i].peak);
        }
        if (endsWith(score.out, ".wav")) {
            if (!replaceFile(target, wav)) {
                std::fprintf(stderr, "%s: cannot be written\n", target.string().c_str());
                good = false;
            }
            continue;
        }
        // For "x.mp3" LAME reads "x.mp3.wav.tmp" and writes "x.mp3.tmp". The input must stay until
        // the process ends, so it is removed after waitpid() and not here.
        const std::string input = target.string() + ".wav.tmp";
        if (!writeFile(input, wav)) {
            std::fprintf(stderr, "%s: cannot be written\n", input.c_str());
            good = false;
            continue;
        }
        const pid_t pid = spawn({lame, "--quiet", "--noreplaygain", "-q", "2", "-m", score.channels == 2 ? "j" : "m",
                                 "-b", score.channels == 2 ? "128" : "80", input, target.string() + ".tmp"});
        if (pid < 0) {
            std::fprintf(stderr, "%s: cannot be run\n", lame.c_str());
            good = false;
            continue;
        }
        encoders.emplace_back(pid, i);
    }
    // The encoders run side by side; one that ends early keeps its exit status until its turn
    // here.
    for (const auto& [pid, i] : encoders) {
        int status = 0;
        const fs::path target = fs::path(argv[2]) / scores[i].out;
        const bool encoded = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        fs::remove(target.string() + ".wav.tmp", ec);
        if (!encoded) {
            std::fprintf(stderr, "%s: LAME failed\n", target.string().c_str());
            fs::remove(target.string() + ".tmp", ec);
            good = false;
            continue;
        }
        fs::rename(target.string() + ".tmp", target, ec);
        good = good && !ec;
    }

    // Runs after failures too. A target that could not be renewed is still a key of `madeBy`, so
    // its old file stays, while leftover temporaries match no key and go.
    for (const auto& entry : fs::directory_iterator(audioDir, ec)) {
        if (entry.is_regular_file() && madeBy.count("Audio/" + entry.path().filename().string()) == 0) {
            fs::remove(entry.path(), ec);
        }
    }
    return good ? 0 : 1;
}
