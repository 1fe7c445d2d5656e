#pragma once

#include <stdexcept>
#include <string>

// The runtime failures that the value layer raises: a call on a nil object,
// a value of the wrong kind, an object of an unsupported class, a missing key,
// a read outside a block. Each carries a fixed message where callers show one.
namespace Platform {

class RuntimeException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class NilObjectException final : public RuntimeException {
public:
    explicit NilObjectException(const std::string& message = "nil object") : RuntimeException(message) {}
};

class TypeMismatchException final : public RuntimeException {
public:
    explicit TypeMismatchException(const std::string& message = "type mismatch") : RuntimeException(message) {}
};

class IllegalCastException final : public RuntimeException {
public:
    explicit IllegalCastException(const std::string& message = "illegal cast") : RuntimeException(message) {}
};

class KeyNotFoundException final : public RuntimeException {
public:
    explicit KeyNotFoundException(const std::string& message = "key not found") : RuntimeException(message) {}
};

class OutOfBoundsException final : public RuntimeException {
public:
    explicit OutOfBoundsException(const std::string& message = "out of bounds") : RuntimeException(message) {}
};

} // namespace Platform
