#include "storage/meetingmap.h"

#include <algorithm>
#include <utility>

namespace krx {

// Each bucket is an intrusive doubly linked chain (head = most recently
// inserted). Beside the chains, an open-addressing table of node pointers
// (linear probing, at most half full) finds a key without walking a chain;
// it needs no allocation per key, which keeps loading large folders cheap.
struct MeetingMap::Impl {
    // One allocation per meeting: the record (whose texts mostly live inside
    // it), the chain links and the index hash. The key is the record's own
    // id; only an entry set under another key keeps that key beside it.
    struct Node {
        // Taken from the key before the value, which may be moved from it.
        std::string* otherKey = nullptr;
        MeetingRecord value;
        Node* prev = nullptr;
        Node* next = nullptr;
        std::uint32_t hash = 0;  // of the index, not the bucket hash
        std::uint32_t fill = 0;  // the fill that set it last; older ones are set aside

        template <class Value>
        Node(std::uint32_t h, std::string_view key, Value&& v, std::uint32_t f)
            : otherKey(v.id.view() != key ? new std::string(key) : nullptr),
              value(std::forward<Value>(v)),
              hash(h),
              fill(f) {}
        ~Node() { delete otherKey; }
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;

        std::string_view key() const { return otherKey ? std::string_view(*otherKey) : value.id.view(); }
        int bucket() const { return Bucket(key()); }
        // Sets the record kept under `key` (which may be the value's own id,
        // or this node's): the key is kept beside it only when the record's
        // id is another.
        template <class Value>
        void assign(std::string_view key, Value&& v) {
            std::string* kept = nullptr;
            if (v.id.view() != key) kept = otherKey && *otherKey == key ? otherKey : new std::string(key);
            if (otherKey != kept) {
                delete otherKey;
                otherKey = kept;
            }
            // Assigning reuses the texts' memory where it can.
            value = std::forward<Value>(v);
        }
    };

    Node* heads[kBuckets] = {};
    std::vector<Node*> slots;  // size is zero or a power of two
    std::size_t count = 0;     // nodes in the index, set-aside ones included
    std::size_t setAside = 0;  // of those, the ones a refill has not set again
    std::uint32_t fill = 0;    // raised by every refill

    bool isSetAside(const Node* n) const { return n->fill != fill; }

    ~Impl() { clear(); }

    static std::uint32_t IndexHash(std::string_view key) {
        return static_cast<std::uint32_t>(std::hash<std::string_view>{}(key));
    }

    void clear() {
        // Entries set aside by a refill are in no chain, only in the index.
        for (Node*& slot : slots) {
            if (setAside != 0 && slot && isSetAside(slot)) delete slot;
            slot = nullptr;
        }
        for (Node*& head : heads) {
            while (head) {
                Node* next = head->next;
                delete head;
                head = next;
            }
        }
        count = 0;
        setAside = 0;
    }

    std::size_t mask() const { return slots.size() - 1; }

    // The slot holding `key`, or the empty slot where it would go.
    std::size_t probe(std::string_view key, std::uint32_t hash) const {
        std::size_t i = hash & mask();
        while (slots[i] && !(slots[i]->hash == hash && slots[i]->key() == key)) i = (i + 1) & mask();
        return i;
    }

    Node* lookup(std::string_view key) const {
        if (count == 0) return nullptr;
        Node* node = slots[probe(key, IndexHash(key))];
        return node && !isSetAside(node) ? node : nullptr;
    }

    void rehash(std::size_t capacity) {
        std::vector<Node*> old = std::move(slots);
        slots.assign(capacity, nullptr);
        for (Node* n : old) {
            if (n) slots[probe(n->key(), n->hash)] = n;
        }
    }

    void reserve(std::size_t keys) {
        std::size_t capacity = 16;
        while (capacity < keys * 2) capacity *= 2;
        if (capacity > slots.size()) rehash(capacity);
    }

    void index(Node* node) {
        reserve(count + 1);
        slots[probe(node->key(), node->hash)] = node;
        ++count;
    }

    // Removes a slot and moves later members of its probe run back, so that
    // no lookup ever stops early at the gap.
    void unindex(std::size_t hole) {
        std::size_t i = hole;
        for (;;) {
            i = (i + 1) & mask();
            if (!slots[i]) break;
            const std::size_t home = slots[i]->hash & mask();
            // Move slots[i] into the hole unless its home lies cyclically in (hole, i].
            const bool stays = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
            if (!stays) {
                slots[hole] = slots[i];
                hole = i;
            }
        }
        slots[hole] = nullptr;
        --count;
    }

    void link(Node* node, int bucket, Node* after) {
        if (!after) {
            node->next = heads[bucket];
            if (node->next) node->next->prev = node;
            heads[bucket] = node;
        } else {
            node->prev = after;
            node->next = after->next;
            if (node->next) node->next->prev = node;
            after->next = node;
        }
        index(node);
    }

    void copyFrom(const Impl& other) {
        reserve(other.count);
        for (int b = 0; b < kBuckets; ++b) {
            Node* tail = nullptr;
            for (const Node* n = other.heads[b]; n; n = n->next) {
                Node* copy = new Node(n->hash, n->key(), n->value, fill);
                link(copy, b, tail);
                tail = copy;
            }
        }
    }

    // `key` may be a field of `value` (the record's own id): everything
    // taken from it is taken before the value is moved.
    template <class Value>
    void set(std::string_view key, Value&& value) {
        const std::uint32_t hash = IndexHash(key);
        if (count != 0) {
            if (Node* found = slots[probe(key, hash)]) {
                found->assign(key, std::forward<Value>(value));
                if (isSetAside(found)) {
                    // Set again in a refill: a new entry at the head of its bucket.
                    found->fill = fill;
                    --setAside;
                    found->prev = found->next = nullptr;
                    const int bucket = found->bucket();
                    found->next = heads[bucket];
                    if (found->next) found->next->prev = found;
                    heads[bucket] = found;
                }
                return;
            }
        }
        const int bucket = Bucket(key);
        link(new Node(hash, key, std::forward<Value>(value), fill), bucket, nullptr);
    }
};

std::uint32_t MeetingMap::Hash(std::string_view key) {
    std::uint32_t hash = 0;
    for (const char c : key) {
        hash = hash * 33u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    }
    return hash;
}

MeetingMap::MeetingMap() : impl_(new Impl) {}
MeetingMap::~MeetingMap() { delete impl_; }

MeetingMap::MeetingMap(const MeetingMap& other) : impl_(new Impl) { impl_->copyFrom(*other.impl_); }

MeetingMap& MeetingMap::operator=(const MeetingMap& other) {
    if (this != &other) {
        Impl* fresh = new Impl;
        fresh->copyFrom(*other.impl_);
        delete impl_;
        impl_ = fresh;
    }
    return *this;
}

// A moved-from map is left empty and usable.
MeetingMap::MeetingMap(MeetingMap&& other) noexcept : impl_(other.impl_) { other.impl_ = new Impl; }

MeetingMap& MeetingMap::operator=(MeetingMap&& other) noexcept {
    if (this != &other) std::swap(impl_, other.impl_);
    other.clear();
    return *this;
}

std::size_t MeetingMap::size() const { return impl_->count - impl_->setAside; }

bool MeetingMap::contains(std::string_view key) const { return impl_->lookup(key) != nullptr; }

const MeetingRecord* MeetingMap::find(std::string_view key) const {
    const Impl::Node* node = impl_->lookup(key);
    return node ? &node->value : nullptr;
}

void MeetingMap::set(std::string_view key, const MeetingRecord& value) { impl_->set(key, value); }

void MeetingMap::set(std::string_view key, MeetingRecord&& value) { impl_->set(key, std::move(value)); }

bool MeetingMap::remove(std::string_view key) {
    if (impl_->count == 0) return false;
    const std::size_t slot = impl_->probe(key, Impl::IndexHash(key));
    Impl::Node* node = impl_->slots[slot];
    if (!node || impl_->isSetAside(node)) return false;
    impl_->unindex(slot);
    if (node->prev) node->prev->next = node->next;
    else impl_->heads[node->bucket()] = node->next;
    if (node->next) node->next->prev = node->prev;
    delete node;
    return true;
}

void MeetingMap::clear() { impl_->clear(); }

void MeetingMap::reserve(std::size_t count) { impl_->reserve(count); }

void MeetingMap::prefetch(std::string_view key, Fetch step) const {
    if (impl_->slots.empty()) return;
    const std::uint32_t hash = Impl::IndexHash(key);
    const Impl::Node* const* slot = &impl_->slots[hash & impl_->mask()];
    if (step == Fetch::Slot) {
        __builtin_prefetch(slot);
        return;
    }
    const Impl::Node* node = *slot;  // in the cache by now, if the first step ran
    if (!node) return;
    if (step == Fetch::Entry) {
        // The lines a set() reads and writes: the hash and key, the record.
        const char* bytes = reinterpret_cast<const char*>(node);
        for (std::size_t at = 0; at < sizeof(Impl::Node); at += 64) __builtin_prefetch(bytes + at);
        return;
    }
    if (node->hash != hash) return;  // another key: nothing more worth guessing
    // Texts too long to be kept inside the record.
    __builtin_prefetch(node->value.title.data());
    __builtin_prefetch(node->value.notes.data());
}

void MeetingMap::beginRefill() {
    // Every entry leaves its chain (its links are rewritten when it is set
    // again) but stays in the lookup index, where set() finds it by its key.
    // Raising the fill number sets them all aside without visiting them.
    for (Impl::Node*& head : impl_->heads) head = nullptr;
    ++impl_->fill;
    impl_->setAside = impl_->count;
}

void MeetingMap::endRefill() {
    if (impl_->setAside == 0) return;
    for (Impl::Node*& slot : impl_->slots) {
        if (slot && impl_->isSetAside(slot)) {
            delete slot;
            slot = nullptr;
            --impl_->count;
        }
    }
    impl_->setAside = 0;
    // The holes would end probe runs early: place the rest again.
    impl_->rehash(impl_->slots.size());
}

void MeetingMap::forEach(const Visitor& fn) const {
    for (const Impl::Node* head : impl_->heads) {
        for (const Impl::Node* n = head; n; n = n->next) fn(n->key(), n->value);
    }
}

void MeetingMap::forEachInBucket(int bucket, const Visitor& fn) const {
    if (bucket < 0 || bucket >= kBuckets) return;
    for (const Impl::Node* n = impl_->heads[bucket]; n; n = n->next) fn(n->key(), n->value);
}

std::vector<std::string> MeetingMap::keys() const {
    std::vector<std::string> out;
    out.reserve(size());
    forEach([&](std::string_view key, const MeetingRecord&) { out.emplace_back(key); });
    return out;
}

}  // namespace krx
