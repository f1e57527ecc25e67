#pragma once

namespace lr8::app {

// Called first in main(): a pipe whose reader has gone (standard error piped
// into `head -n 1`, a closed terminal log) loses what is written into it,
// never the program. A write there then fails with EPIPE instead of raising
// SIGPIPE, whose default ends the program and its work with it. The signal is
// caught by a handler that does nothing rather than ignored, so the programs
// this one starts (a file manager, a mail handler) get SIGPIPE's default back
// when they start, as they expect.
void survivePipesWithoutReader();

}  // namespace lr8::app
