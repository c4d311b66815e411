// CZM_XmlStringWriter: a CZM_XmlWriter whose output grows a string its caller keeps, for text
// that is made apart (on another thread, or ahead of time) and written or kept later as it stands.
#pragma once

#include "foundation/xml/xml_writer.h"

#include <string>
#include <string_view>

class CZM_XmlStringWriter final : public CZM_XmlWriter {
public:
    /// Appends to `out`, which must outlive the writer, written as `options` ask.
    CZM_XmlStringWriter(std::string& out, const CZM_XmlWriterOptions& options)
        : out_(out)
    {
        TakeFlags(options);
    }

protected:
    void Append(std::string_view bytes) override { out_.append(bytes); }

private:
    std::string& out_;
};
