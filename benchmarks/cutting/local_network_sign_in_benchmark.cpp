// Signing in to the local-network cut server: what the server spends on each new connection (a
// fresh challenge and the check of its answer) and what a sender spends stretching the password
// into the key that answers it.
#include "cutting/network/local_network_sign_in.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_ServerChallengesAndChecksASignIn(benchmark::State& state)
{
    CZM_SignInGate gate;
    gate.SetPassword(true, "mat-42");
    const CZM_SignInChallenge sample = gate.NewChallenge();
    const std::string answer = SignInMessage("mat-42", sample);
    for (auto _ : state) {
        const CZM_SignInChallenge challenge = gate.NewChallenge();
        // A wrong answer would hold the gate off after a few; the sample's own answer holds.
        const bool good = gate.Check(
            sample, std::span(reinterpret_cast<const std::uint8_t*>(answer.data()), answer.size()),
            "127.0.0.1");
        benchmark::DoNotOptimize(challenge);
        if (!good)
            state.SkipWithError("the sign-in did not hold");
    }
}
BENCHMARK(BM_ServerChallengesAndChecksASignIn)->Unit(benchmark::kMicrosecond);

void BM_SenderAnswersAChallenge(benchmark::State& state)
{
    CZM_SignInGate gate;
    gate.SetPassword(true, "mat-42");
    const CZM_SignInChallenge challenge = gate.NewChallenge();
    for (auto _ : state)
        benchmark::DoNotOptimize(SignInMessage("mat-42", challenge));
}
BENCHMARK(BM_SenderAnswersAChallenge)->Unit(benchmark::kMillisecond);

}  // namespace
