// Draws every picture the program carries and writes them as PNG files below
// src/resources/ ("pictures/..."), or, with --check, compares the committed
// files with what it draws and lists every difference.
//
//   make_pictures <resources folder>
//   make_pictures --check <resources folder>
//   make_pictures --sheet <png file>      every picture on one contact sheet

#include "tools/pictures/contact_sheet.h"
#include "tools/pictures/picture.h"

#include <cstdio>
#include <set>

namespace {

using lr8::pictures::Picture;

int run(const juce::File& resources, bool check) {
    int problems = 0;
    std::set<juce::String> drawn;
    for (const Picture& picture : lr8::pictures::allPictures()) {
        const juce::MemoryBlock bytes = lr8::pictures::encodePng(lr8::pictures::render(picture));
        const juce::File file = resources.getChildFile(picture.path);
        drawn.insert(file.getFullPathName());
        if (!check) {
            file.getParentDirectory().createDirectory();
            if (!file.replaceWithData(bytes.getData(), bytes.getSize())) {
                std::fprintf(stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
                ++problems;
            }
            continue;
        }
        juce::MemoryBlock committed;
        if (!file.loadFileAsData(committed) || committed != bytes) {
            std::fprintf(stderr, "%s differs from what the generator draws\n", picture.path.c_str());
            ++problems;
        }
    }
    // A committed picture the generator no longer draws is stale.
    for (const juce::File& file :
         resources.getChildFile("pictures").findChildFiles(juce::File::findFiles, true, "*.png")) {
        if (drawn.count(file.getFullPathName()) == 0) {
            std::fprintf(stderr, "%s is not drawn by the generator\n", file.getFullPathName().toRawUTF8());
            if (!check) file.deleteFile();
            else ++problems;
        }
    }
    return problems == 0 ? 0 : 1;
}

}  // namespace

int writeSheet(const juce::File& file) {
    file.getParentDirectory().createDirectory();
    const juce::MemoryBlock bytes =
        lr8::pictures::encodePng(lr8::pictures::contactSheet(lr8::pictures::allPictures()));
    return file.replaceWithData(bytes.getData(), bytes.getSize()) ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc == 3 && juce::String(argv[1]) == "--sheet")
        return writeSheet(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]));
    const bool check = argc == 3 && juce::String(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: make_pictures [--check] <resources folder>\n");
        return 2;
    }
    return run(juce::File(juce::File::getCurrentWorkingDirectory().getChildFile(argv[argc - 1])), check);
}
