// Collecting a large response body over loopback: the response grows geometrically, so the time
// stays proportional to the size rather than to its square. The sizes go up to the most body a
// request keeps (`CZM_HttpRequest::kDefaultResponseLimit`); a longer body fails the transfer.
#include "foundation/net/http_request.h"

#include "support/loopback_http_server.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

void BM_HttpGetLargeBody(benchmark::State& state)
{
    setenv("no_proxy", "127.0.0.1", 1);
    const auto size = static_cast<std::size_t>(state.range(0)) << 20;
    marlo::test::LoopbackServer server(marlo::test::HttpReply("200 OK", std::string(size, 'd'), size));
    CZM_HttpRequest request(CZM_String(server.Url("/download")), HttpMethod::Get);
    for (auto _ : state) {
        if (!request.Send(true) || request.GetResponseLength() != size) {
            state.SkipWithError("transfer failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_HttpGetLargeBody)->Arg(1)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
