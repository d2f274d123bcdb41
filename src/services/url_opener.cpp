#include "url_opener.h"

UrlOpener::~UrlOpener() = default;
