#pragma once

// The ways building a record from portal JSON can fail. Neither is an
// ApiException: the portal answered, but not in a shape we can use.

#include <stdexcept>
#include <string>

// A value of the wrong JSON kind where a record needs a specific one.
class RecordTypeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A date outside the range of representable dates.
class RecordRangeError : public std::range_error
{
public:
    using std::range_error::range_error;
};
