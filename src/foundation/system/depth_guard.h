// CZM_DepthGuard: counts one level of nesting (a call within a call, a command within a command)
// for as long as it lives, so that the count comes down again on every way out of the scope.
#pragma once

class CZM_DepthGuard {
public:
    explicit CZM_DepthGuard(int& depth)
        : depth_(depth)
    {
        ++depth_;
    }
    ~CZM_DepthGuard() { --depth_; }
    CZM_DepthGuard(const CZM_DepthGuard&) = delete;
    CZM_DepthGuard& operator=(const CZM_DepthGuard&) = delete;

private:
    int& depth_;
};
