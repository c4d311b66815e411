// The screen, the mounted volumes and a network reachability test, for the connection report and
// the update check.
#pragma once

#include <string>
#include <string_view>
#include <vector>

bool GetMainScreenSize(int& width, int& height);
/// Bits per pixel of the main screen.
int GetMainScreenDepth();

/// The mounted volumes, numbered from 1 in the system's order.
int CountVolumes();
void ListVolumes(std::vector<int>& indexes);

class CZM_VolumeInfo {
public:
    /// True, and the volume chosen, when a volume of that number is mounted.
    bool Select(int index);
    /// Total and free bytes in gigabytes of 2^30 bytes; either may be null.
    bool GetSizes(double* total, double* free) const;
    std::string GetName() const;
    int Index() const { return index_; }

private:
    std::string root_;
    std::string name_;
    int index_ = 0;
};

/// The host the reachability test asks when none is given.
inline constexpr std::string_view kDefaultPingHost = "www.example.com";
/// Sends four echo requests to the host (giving up after 5 seconds); true when one was answered.
bool PingReachability(std::string_view host = kDefaultPingHost);
