// The support report: plain-text sections about the computer, the current cutter and every port
// the program can see. Each writer appends its section to the report text; the main window puts
// the sections together in this order (system, data, FTDI, serial header, print system, device
// folder and USB, serial registry) and saves the file.
#pragma once

#include <optional>
#include <string>
#include <vector>

/// What the data section tells of the current document and cutter.
struct ZM_ReportCutter {
    std::string company;
    std::string model;
    double matHeightInches = 0;
    double matWidthInches = 0;
    bool vertical = false;
};

/// The system, host, screen and drive sections.
void WriteSystemReportSystem(std::string& report);
/// The cutter and mat section; "CUTTER: NA" without a current cutter.
void WriteSystemReportData(const std::optional<ZM_ReportCutter>& cutter, std::string& report);
void WriteSystemReportFtdi(std::string& report);
/// The print system's devices and queues.
void WriteSystemReportUsbPrint(std::string& report);
void WriteSystemReportCom(std::string& report);
/// The device folder and every USB device.
void WriteSystemReportMacUsb(std::string& report);
/// Every serial device with its USB product and ids.
void WriteSystemReportMacUsbIo(std::string& report);

/// Runs the program with the arguments (no shell) and returns what it printed; nothing when it
/// could not start.
std::optional<std::string> CaptureProgramOutput(const std::vector<std::string>& argv);
