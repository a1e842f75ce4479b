#include "Bench/ReferenceClipStore.h"

#include <pugixml.hpp>

#include <regex>
#include <sstream>
#include <vector>

#include "Engine/Wav.h"

namespace zembrio::reference {

std::string ClipToText(const SoundClip& clip) {
    const std::vector<std::uint8_t> bytes = wav::Encode(clip);
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("root");
    for (std::uint8_t b : bytes) {
        root.append_child("item").append_child(pugi::node_pcdata).set_value(std::to_string(b).c_str());
    }
    std::ostringstream rendered;
    document.save(rendered, "\t", pugi::format_indent | pugi::format_no_declaration);
    std::string text = std::regex_replace(rendered.str(), std::regex("\\s+"), " ");
    // The renderer ends its last line with a line break, which is no part
    // of the stored form.
    if (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

SoundClipPtr TextToClip(const std::string& text, const std::string& name) {
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size())) return nullptr;
    std::vector<std::uint8_t> bytes;
    for (const pugi::xpath_node& item : document.select_nodes("//item")) {
        bytes.push_back(static_cast<std::uint8_t>(item.node().text().as_int() & 0xFF));
    }
    return wav::Decode(bytes, name);
}

}  // namespace zembrio::reference
