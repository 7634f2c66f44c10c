#include "storage/meetingmap.h"

#include <unordered_map>

namespace krx {

// Each bucket is an intrusive doubly linked chain (head = most recently
// inserted); the hash index points straight at the nodes, whose keys never
// move, so it can key on views of them.
struct MeetingMap::Impl {
    struct Node {
        std::string key;
        MeetingRecord value;
        Node* prev = nullptr;
        Node* next = nullptr;
        int bucket = 0;
    };

    Node* heads[kBuckets] = {};
    std::unordered_map<std::string_view, Node*> index;

    ~Impl() { clear(); }

    void clear() {
        for (Node*& head : heads) {
            while (head) {
                Node* next = head->next;
                delete head;
                head = next;
            }
        }
        index.clear();
    }

    void link(Node* node, Node* after) {
        if (!after) {
            node->next = heads[node->bucket];
            if (node->next) node->next->prev = node;
            heads[node->bucket] = node;
        } else {
            node->prev = after;
            node->next = after->next;
            if (node->next) node->next->prev = node;
            after->next = node;
        }
        index.emplace(node->key, node);
    }

    void copyFrom(const Impl& other) {
        index.reserve(other.index.size());
        for (int b = 0; b < kBuckets; ++b) {
            Node* tail = nullptr;
            for (const Node* n = other.heads[b]; n; n = n->next) {
                Node* copy = new Node{n->key, n->value, nullptr, nullptr, b};
                link(copy, tail);
                tail = copy;
            }
        }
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

std::size_t MeetingMap::size() const { return impl_->index.size(); }

bool MeetingMap::contains(std::string_view key) const { return impl_->index.count(key) != 0; }

const MeetingRecord* MeetingMap::find(std::string_view key) const {
    const auto it = impl_->index.find(key);
    return it == impl_->index.end() ? nullptr : &it->second->value;
}

void MeetingMap::set(const std::string& key, const MeetingRecord& value) {
    const auto it = impl_->index.find(key);
    if (it != impl_->index.end()) {
        it->second->value = value;
        return;
    }
    auto* node = new Impl::Node{key, value, nullptr, nullptr, Bucket(key)};
    impl_->link(node, nullptr);
}

void MeetingMap::set(const std::string& key, MeetingRecord&& value) {
    const auto it = impl_->index.find(key);
    if (it != impl_->index.end()) {
        it->second->value = std::move(value);
        return;
    }
    auto* node = new Impl::Node{key, std::move(value), nullptr, nullptr, Bucket(key)};
    impl_->link(node, nullptr);
}

bool MeetingMap::remove(std::string_view key) {
    const auto it = impl_->index.find(key);
    if (it == impl_->index.end()) return false;
    Impl::Node* node = it->second;
    impl_->index.erase(it);
    if (node->prev) node->prev->next = node->next;
    else impl_->heads[node->bucket] = node->next;
    if (node->next) node->next->prev = node->prev;
    delete node;
    return true;
}

void MeetingMap::clear() { impl_->clear(); }

void MeetingMap::forEach(const std::function<void(const std::string&, const MeetingRecord&)>& fn) const {
    for (const Impl::Node* head : impl_->heads) {
        for (const Impl::Node* n = head; n; n = n->next) fn(n->key, n->value);
    }
}

std::vector<std::string> MeetingMap::keys() const {
    std::vector<std::string> out;
    out.reserve(size());
    forEach([&](const std::string& key, const MeetingRecord&) { out.push_back(key); });
    return out;
}

}  // namespace krx
