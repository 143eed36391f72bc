// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/runner.h"

// Runs the program to completion, so its locals are destroyed before exit_program ends the
// process.
int main(int argc, char** argv) { gb::app::exit_program(gb::app::run_program(argc, argv)); }
