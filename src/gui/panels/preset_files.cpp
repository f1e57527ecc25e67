/*
 * Turns preset files into UTF-8 text for a callback, and preset text back into the bytes of a
 * file. Import gathers failures in two lists and moves on, so one bad file does not stop the rest;
 * export encodes the whole text in memory before the single call that replaces the file.
 */
#include "gui/panels/preset_files.h"

#include <string_view>

#include "files/sound/preset_folder_walk.h"
#include "model/storage/durable_file.h"

namespace lr8::gui {

juce::String importPresetFiles(const juce::Array<juce::File>& files,
                               const std::function<bool(const std::string&)>& importOne) {
    juce::StringArray notPresets;
    juce::StringArray refusals;
    for (const juce::File& file : files) {
        if (!file.existsAsFile()) continue;
        std::string bytes;
        std::string refusal;
        if (!files::readPresetText(file.getFullPathName().toStdString(), bytes, &refusal)) {
            refusals.add(juce::String::fromUTF8(refusal.c_str()));
            continue;
        }
        // Byte-order marks and UTF-16 become plain UTF-8 here.
        const auto text = juce::String::createStringFromData(bytes.data(), static_cast<int>(bytes.size()));
        // A refusal brings its own text, but a file that importOne turns down is known only by
        // name, so those names share one line: a.json and b.json turned down give "a.json, b.json"
        // behind one prefix.
        if (!importOne(text.toStdString())) notPresets.add(file.getFileName());
    }
    juce::StringArray lines;
    if (!notPresets.isEmpty()) lines.add("Not an Lyrane 8 preset: " + notPresets.joinIntoString(", "));
    lines.addArray(refusals);
    return lines.joinIntoString("\n");
}

bool writePresetFile(const juce::File& chosen, const std::string& text) {
    juce::MemoryOutputStream bytes;
    bytes.writeText(juce::String::fromUTF8(text.c_str()), false, false, "\r\n");
    const std::string path = chosen.withFileExtension("json").getFullPathName().toStdString();
    return model::replaceFileWithText(path,
                                      std::string_view(static_cast<const char*>(bytes.getData()), bytes.getDataSize()));
}

}  // namespace lr8::gui
