# SPDX-License-Identifier: GPL-2.0-or-later
# The about page's lines hold 40 characters.  An address cut short would be a
# wrong address, so one that is longer stops the configuration here, where it
# can name the setting; a folder is shown by its end, which names it still.
set(GB_ABOUT_LINE_LENGTH 40)

function(gb_check_about_address setting)
  string(LENGTH "${${setting}}" length)
  if(length GREATER GB_ABOUT_LINE_LENGTH)
    message(FATAL_ERROR "${setting} is ${length} characters long, and the about page shows at most "
      "${GB_ABOUT_LINE_LENGTH} on a line: '${${setting}}'")
  endif()
endfunction()

# gb_about_folder(OUT FOLDER): FOLDER as the about page shows it, whole when
# it fits, else "..." and as much of its end as fits.
function(gb_about_folder out folder)
  string(LENGTH "${folder}" length)
  if(length GREATER GB_ABOUT_LINE_LENGTH)
    math(EXPR start "${length} - ${GB_ABOUT_LINE_LENGTH} + 3")
    string(SUBSTRING "${folder}" ${start} -1 end)
    set(folder "...${end}")
  endif()
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()
