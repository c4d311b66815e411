// Small PDF files written by hand for the reader's tests: numbered objects, a catalog and a page
// tree, and a cross-reference table with true offsets, so that each test states exactly the
// content stream and resources it is about.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marlo::test {

class TestPdf {
public:
    /// Adds an object ("<< ... >>", "[ ... ]", a number) and answers its number.
    int Add(std::string body)
    {
        objects_.push_back(std::move(body));
        return static_cast<int>(objects_.size()) + 2;  // 1 and 2 are the catalog and the page tree
    }
    /// Adds a stream object with the dictionary entries given (without /Length).
    int AddStream(std::string_view entries, std::string_view data)
    {
        return Add("<< " + std::string(entries) + " /Length " + std::to_string(data.size()) + " >>\nstream\n"
                   + std::string(data) + "\nendstream");
    }
    /// Adds a page drawing `content` with the resources and page entries given.
    int AddPage(std::string_view content, std::string_view resources = "<< >>",
                std::string_view entries = "/MediaBox [0 0 200 100]")
    {
        const int stream = AddStream("", content);
        const int page = Add("<< /Type /Page /Parent 2 0 R " + std::string(entries) + " /Resources "
                             + std::string(resources) + " /Contents " + std::to_string(stream) + " 0 R >>");
        pages_.push_back(page);
        return page;
    }
    /// Entries added to the trailer dictionary (/Encrypt, /ID).
    void SetTrailerEntries(std::string entries) { trailer_ = std::move(entries); }
    /// The whole file.
    std::string Build() const
    {
        std::vector<std::string> bodies;
        bodies.push_back("<< /Type /Catalog /Pages 2 0 R >>");
        std::string kids;
        for (const int page : pages_)
            kids += std::to_string(page) + " 0 R ";
        bodies.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages_.size())
                         + " >>");
        bodies.insert(bodies.end(), objects_.begin(), objects_.end());
        std::string file = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
        std::vector<std::size_t> offsets;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            offsets.push_back(file.size());
            file += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
        }
        const std::size_t xref = file.size();
        file += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f \n";
        for (const std::size_t offset : offsets) {
            std::string number = std::to_string(offset);
            file += std::string(10 - number.size(), '0') + number + " 00000 n \n";
        }
        file += "trailer\n<< /Size " + std::to_string(bodies.size() + 1) + " /Root 1 0 R " + trailer_
            + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        return file;
    }

private:
    std::vector<std::string> objects_;
    std::vector<int> pages_;
    std::string trailer_;
};

inline std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace marlo::test
