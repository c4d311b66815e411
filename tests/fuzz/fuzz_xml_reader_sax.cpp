// Streams arbitrary bytes from a file and searches them for the tags that project readers look
// for, reading their attributes.
#include "foundation/xml/xml_reader_sax.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

const std::string& InputPath()
{
    // The process id keeps fuzzers running side by side from overwriting each other's input; the
    // path is built once per process.
    static const std::string path = "/tmp/fuzz_xml_reader_sax." + std::to_string(getpid()) + ".xml";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    // Closing flushes the buffered bytes, which must happen before the reader opens the same path.
    std::fclose(file);

    CZM_XmlReaderSAX reader;
    if (!reader.LoadFile(InputPath())) {
        return 0;
    }
    for (const char* name : {"preview", "project_help", "project_notes", "preview"}) {
        if (const ZM_XmlSaxElement* element = reader.FindElement(name)) {
            (void)GetSaxAttribute(*element, "type");
            (void)GetSaxAttributeBytes(*element, "data");
            (void)GetSaxAttribute(*element, "");
        }
    }
    // Ends only when a search finds nothing, so each successful search has to move on through the
    // input; a reader returning the same element again would hang here.
    while (reader.FindElement("a") != nullptr) { }
    return 0;
}
