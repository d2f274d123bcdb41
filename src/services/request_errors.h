#pragma once

// Failures of a portal request that the portal did not report itself.

#include <stdexcept>

// No reply: the connection failed (refused, unknown host, TLS, reset).
class ConnectionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The whole reply did not arrive within the request's time limit.
class TimeoutError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The reply body is not JSON.
class ReplyFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
