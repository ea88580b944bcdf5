#pragma once

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "core/clipboard/ClipCollection.hpp"
#include "core/clipboard/ClipboardItem.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane {

// One queued change of the clip store. Written over the clip summary type, whose
// `item.id` identifies the clip an upsert writes.
template <typename Summary> struct BasicStoreWrite {
    struct Upsert {
        Summary summary;
        // Everything but the clip's two full texts and its search text, which stay as stored:
        // the library holds its clips without them.
        bool detailsOnly = false;
        bool operator==(const Upsert &) const = default;
    };
    struct Delete {
        std::vector<Uuid> ids;
        bool operator==(const Delete &) const = default;
    };
    struct ReplaceCollections {
        std::vector<ClipCollection> collections;
        bool operator==(const ReplaceCollections &) const = default;
    };
    struct DeleteAll {
        bool operator==(const DeleteAll &) const = default;
    };

    std::variant<Upsert, Delete, ReplaceCollections, DeleteAll> value;

    static BasicStoreWrite upsert(Summary summary) { return {Upsert{std::move(summary), false}}; }
    static BasicStoreWrite updateDetails(Summary summary)
    {
        return {Upsert{std::move(summary), true}};
    }
    static BasicStoreWrite deleteClips(std::vector<Uuid> ids) { return {Delete{std::move(ids)}}; }
    static BasicStoreWrite replaceCollections(std::vector<ClipCollection> list)
    {
        return {ReplaceCollections{std::move(list)}};
    }
    static BasicStoreWrite deleteAll() { return {DeleteAll{}}; }

    template <typename Case> bool is() const { return std::holds_alternative<Case>(value); }
    template <typename Case> const Case *as() const { return std::get_if<Case>(&value); }
    template <typename Case> Case *as() { return std::get_if<Case>(&value); }

    bool operator==(const BasicStoreWrite &) const = default;
};

// The writes waiting for the store, oldest first. Each new write is merged into the
// waiting ones so that the store never does work a later write undoes or repeats: at
// most one upsert per clip, at most one replaceCollections, and nothing but a
// replaceCollections before a deleteAll. A details-only upsert merged into a whole one
// keeps the whole one's texts and stays whole.
template <typename Summary> struct BasicWriteQueue {
    using Write = BasicStoreWrite<Summary>;
    using Upsert = typename Write::Upsert;
    using Delete = typename Write::Delete;
    using ReplaceCollections = typename Write::ReplaceCollections;

    std::vector<Write> pending;

    void append(Write write)
    {
        if (write.template is<Upsert>()) {
            appendUpsert(std::move(write));
        } else if (auto *deletion = write.template as<Delete>()) {
            appendDelete(std::move(deletion->ids));
        } else if (write.template is<ReplaceCollections>()) {
            std::erase_if(pending,
                          [](const Write &w) { return w.template is<ReplaceCollections>(); });
            pending.push_back(std::move(write));
        } else {
            std::erase_if(pending,
                          [](const Write &w) { return !w.template is<ReplaceCollections>(); });
            pending.push_back(std::move(write));
        }
    }

    // The same as appending each in turn, for many writes made at once (an import): the
    // waiting upserts are found by id through one table, not by a walk of the queue per write.
    void appendAll(std::vector<Write> writes)
    {
        std::unordered_map<Uuid, std::size_t> upserts;
        const auto index = [&] {
            upserts.clear();
            for (std::size_t i = 0; i < pending.size(); ++i) {
                if (const auto *old = pending[i].template as<Upsert>()) {
                    upserts.emplace(old->summary.item.id, i);
                }
            }
        };
        bool indexed = false;
        for (auto &write : writes) {
            auto *upsert = write.template as<Upsert>();
            if (!upsert) {
                // Anything else may take writes out of the queue: the table is made again
                // at the next upsert.
                appendOther(std::move(write));
                indexed = false;
                continue;
            }
            if (!indexed) {
                index();
                indexed = true;
            }
            const auto [at, added] = upserts.emplace(upsert->summary.item.id, pending.size());
            if (added) {
                pushBack(std::move(write));
            } else {
                merge(*pending[at->second].template as<Upsert>(), std::move(*upsert));
            }
        }
    }

    bool operator==(const BasicWriteQueue &) const = default;

private:
    void appendUpsert(Write write)
    {
        auto &upsert = *write.template as<Upsert>();
        for (auto &pendingWrite : pending) {
            auto *old = pendingWrite.template as<Upsert>();
            if (old && old->summary.item.id == upsert.summary.item.id) {
                merge(*old, std::move(upsert));
                return;
            }
        }
        pushBack(std::move(write));
    }

    // The newer upsert of a clip takes the older one's place; a details-only one keeps the
    // older one's texts.
    static void merge(Upsert &old, Upsert upsert)
    {
        if (upsert.detailsOnly && !old.detailsOnly) {
            if constexpr (requires(Summary s) { s.item.rawText = s.item.normalizedText; }) {
                upsert.summary.item.rawText = std::move(old.summary.item.rawText);
                upsert.summary.item.normalizedText = std::move(old.summary.item.normalizedText);
            }
            if constexpr (requires(Summary s) { s.searchText = s.searchText; }) {
                upsert.summary.searchText = std::move(old.summary.searchText);
            }
            upsert.detailsOnly = false;
        }
        old = std::move(upsert);
    }

    // Out of line, for the same reason as pushBack below.
    [[gnu::noinline]] void appendOther(Write write) { append(std::move(write)); }

    // Out of line: inlined into the merge above, the vector's growth draws a false
    // "may be used uninitialized" from GCC 12.
    [[gnu::noinline]] void pushBack(Write write) { pending.push_back(std::move(write)); }

    void appendDelete(std::vector<Uuid> ids)
    {
        if (ids.empty()) {
            return;
        }
        const std::unordered_set<Uuid> deleted(ids.begin(), ids.end());
        std::erase_if(pending, [&](const Write &w) {
            const auto *upsert = w.template as<Upsert>();
            return upsert && deleted.contains(upsert->summary.item.id);
        });
        if (!pending.empty()) {
            if (auto *last = pending.back().template as<Delete>()) {
                std::unordered_set<Uuid> held(last->ids.begin(), last->ids.end());
                for (const auto &id : ids) {
                    if (held.insert(id).second) {
                        last->ids.push_back(id);
                    }
                }
                return;
            }
        }
        pending.push_back(Write::deleteClips(std::move(ids)));
    }
};

using StoreWrite = BasicStoreWrite<ClipSummary>;
using WriteQueue = BasicWriteQueue<ClipSummary>;

} // namespace morvane
