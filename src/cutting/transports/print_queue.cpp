#include "cutting/transports/print_queue.h"

#include <cups/cups.h>

std::vector<std::string> ListPrintQueues()
{
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        if (dests[i].instance == nullptr)
            names.emplace_back(dests[i].name);
    cupsFreeDests(count, dests);
    return names;
}

bool SubmitRawPrintJob(std::string_view queue, const std::filesystem::path& file, std::string_view title,
                       std::string* error)
{
    cups_option_t* options = nullptr;
    int optionCount = cupsAddOption("raw", "true", 0, &options);
    const std::string queueName(queue);
    const std::string jobTitle(title);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queueName.c_str(), file.c_str(), jobTitle.c_str(),
                                   optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (job == 0 && error != nullptr)
        *error = cupsLastErrorString();
    return job != 0;
}
