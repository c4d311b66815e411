// The system's print queues, reached through the print system's client library: listing the
// queues and handing a spooled file to one, byte for byte (raw).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

/// The names of every print queue the print system offers.
std::vector<std::string> ListPrintQueues();

/// Queues the file raw on the named queue; on failure `error` gets the print system's message.
bool SubmitRawPrintJob(std::string_view queue, const std::filesystem::path& file, std::string_view title,
                       std::string* error = nullptr);
