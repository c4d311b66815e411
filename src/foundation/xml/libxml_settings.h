// What the XML readers of this folder share in their use of libxml2: the parse options and a
// guard that keeps libxml2's own messages off the terminal.
#pragma once

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

namespace xml_settings {

// No messages, no network, and no size limits, so that project files with large embedded images
// load. Lifting the limits also lifts libxml2's guard against entity expansion, which is why each
// reader refuses documents that declare entities. What is read is never changed, so small texts
// may be stored inside their nodes.
inline constexpr int kParseOptions
    = XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE | XML_PARSE_NONET | XML_PARSE_COMPACT;

inline void IgnoreMessage(void*, const char*, ...)
{ }

/// Silences the messages that libxml2 prints past the parse options (encoding errors among them)
/// for as long as it lives.
class QuietLibxml {
public:
    QuietLibxml()
        : handler_(xmlGenericError)
        , context_(xmlGenericErrorContext)
    {
        xmlSetGenericErrorFunc(nullptr, IgnoreMessage);
    }
    ~QuietLibxml() { xmlSetGenericErrorFunc(context_, handler_); }
    QuietLibxml(const QuietLibxml&) = delete;
    QuietLibxml& operator=(const QuietLibxml&) = delete;

private:
    xmlGenericErrorFunc handler_;
    void* context_;
};

}  // namespace xml_settings
