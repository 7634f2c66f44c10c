// Placeholder until this area has code of its own.
namespace krx { void storagePlaceholder() {} }
