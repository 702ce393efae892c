// Draws the pictures of the manifest and writes them into the resources: each sheet packed
// into "<sheet>.plist" + "<sheet>.pvr.ccz" (encrypted with the content key), each file as PNG
// or JPEG by its name, the display font as its description and page. The work is cut into
// units (a sheet, or one file) that can be shared out over several runs of the tool, so a
// build draws them in parallel. Everything a run makes is drawn in memory first and written
// only when nothing failed, each file through a temporary file and a rename: a mistake in a
// source leaves the resources as they were.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Manifest.h"
#include "Palette.h"
#include "render/PvrCcz.h"

namespace halyard::tools {

class ArtBuild {
public:
    ArtBuild(std::string contentDir, std::string resourcesDir, std::optional<keel::PvrCcz::Key> key);

    // Reads content/art/pictures.txt and palette.txt and checks every recipe name.
    bool load();
    // Draws and writes the units of part `index` of `parts` (0-based).
    bool run(int index, int parts);
    // The same, unless `digest` (of everything the part depends on) is what `digestFile`
    // holds from the last run and every file the part writes is there; the file is replaced
    // after a good run and removed before any other. `drawn` tells which happened.
    bool runIfChanged(int index, int parts, const std::string& digest, const std::string& digestFile, bool& drawn);
    // One PNG of every picture in the resources, with its name, for a reviewer; with `only`,
    // of the pictures whose names contain it, `zoom` times their size.
    bool contactSheet(const std::string& outFile, const std::string& only = "", double zoom = 2.0);

    const Manifest& manifest() const { return manifest_; }
    const std::vector<std::string>& errors() const { return errors_; }

    // The parts' units: which sheets and files each of `parts` runs draws (stable, balanced
    // by the number of pixels).
    std::vector<std::vector<std::string>> units(int parts) const;
    // The files part `index` of `parts` writes, relative to the resources.
    std::vector<std::string> outputNames(int index, int parts) const;

private:
    std::string contentDir_;
    std::string resourcesDir_;
    std::optional<keel::PvrCcz::Key> key_;
    Manifest manifest_;
    Palette palette_;
    std::vector<std::string> errors_;
};

// "0x5f3a91c2,0x0b7d44e8,..." → the key; nothing when it is not four 32-bit numbers.
std::optional<keel::PvrCcz::Key> parseKey(const std::string& text);
// The SHA-256 of everything a run's pictures depend on: the files' bytes in order (a missing
// file counts by its name) and `extra` (the key, the part); hex.
std::string inputDigest(const std::vector<std::string>& files, const std::string& extra);
// JPEG bytes of an opaque picture (quality 0 … 100), deterministic.
std::vector<uint8_t> encodeJpeg(const keel::Image& image, int quality);

}  // namespace halyard::tools
