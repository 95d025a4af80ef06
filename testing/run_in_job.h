#pragma once

// Runs a test's own code as one job of a database and waits for it.

#include "app/database/database.h"

#include "testing/await_task.h"

#include <type_traits>
#include <utility>

namespace brelo::testing {

// Runs `body(executor)` as one write job of `database` (with `context`) and hands back its
// result. A job never captures, but a test's body may: it stays in this frame until the job
// has run, and the job receives only a pointer to it as its stored argument. For the set-up
// and checks of tests, which wait here; code that awaits a job sends its values as the job's
// arguments.
template <typename Body>
auto runInJob(db::Database& database, Body&& body, const db::WriteContext& context = {}) {
    using Stored = std::remove_reference_t<Body>;
    auto task = database.write(
        context, +[](db::Executor& executor, Stored* stored) { return (*stored)(executor); }, &body);
    return awaitTask(std::move(task));
}

}  // namespace brelo::testing
