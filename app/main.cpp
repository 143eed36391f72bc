// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/runner.h"

int main(int argc, char** argv) { return gb::app::run_program(argc, argv); }
