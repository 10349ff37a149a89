#pragma once
// The completion hand-out both HTTP backends share: requests that ended before this Poll began are
// taken out first (a completion may send or cancel requests), then their completions run in order. A
// request sent since the previous Poll waits for the next one, so no completion runs in the frame
// that sent it. `completing` points at the taken-out requests meanwhile, so a cancel from inside a
// completion finds them.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine::net {

template <class Transfer, class TakenOut>
void HandOutEnded(std::vector<std::unique_ptr<Transfer>>& transfers, uint64_t generation,
                  std::vector<std::unique_ptr<Transfer>>*& completing, TakenOut takenOut) {
    std::vector<std::unique_ptr<Transfer>> ended;
    for (auto it = transfers.begin(); it != transfers.end();) {
        if ((*it)->ended && (*it)->generation < generation) {
            takenOut(**it);
            ended.push_back(std::move(*it));
            it = transfers.erase(it);
        } else {
            ++it;
        }
    }
    completing = &ended;
    for (auto& t : ended) {
        auto done = std::move(t->done);
        t->done = nullptr;
        if (done) done(t->response);
    }
    completing = nullptr;
}

}  // namespace engine::net
