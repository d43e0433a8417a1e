// Free-MPS reader: arbitrary text must either be refused with a message or give
// a model that sets up and solves to some status without crashing.
// seeds: tests/data/lp/ok
#include "calc/solver/LpModel.h"
#include "calc/solver/LpMpsReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class SilentHost final : public TLpHost {
public:
    bool message(const std::string&) override { return false; }
    void processEvents() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SilentHost host;
    TLpModel m;
    m.Host = &host;
    LpInit(m);
    m.LpTraceEnabled = false;
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!LpReadFreeMps(m, text, error)) {
        if (error.empty())
            std::abort();
    } else {
        m.MaxTime = 2; // a pathological model stops instead of stalling the run
        LpPrepare(m);
        (void)LpSolve(m);
    }
    LpFree(m);
    return 0;
}
