# The source check's own test: small source trees, each with one thing the check must refuse or
# must let pass, checked by the real tool.
#   cmake -DCHECK=<qentro_source_check> -DWORK=<scratch folder> -P source_check_test.cmake

if(NOT CHECK OR NOT WORK)
  message(FATAL_ERROR "CHECK and WORK must be given")
endif()
set(failures 0)

# A tree of files given as alternating relative paths and contents, checked; EXPECT is PASS or
# the text that one of the findings must contain. The contents leave out the semicolons, which
# would split them into list items; the check does not need them.
function(check_tree name expect)
  set(root ${WORK}/${name})
  file(REMOVE_RECURSE ${root})
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args path content)
    file(WRITE ${root}/${path} "${content}")
  endwhile()
  execute_process(COMMAND ${CHECK} ${root} RESULT_VARIABLE result ERROR_VARIABLE output)
  if(expect STREQUAL "PASS")
    if(NOT result EQUAL 0)
      message(SEND_ERROR "${name}: refused, but should pass:\n${output}")
    endif()
  else()
    if(result EQUAL 0)
      message(SEND_ERROR "${name}: passed, but should be refused with \"${expect}\"")
    else()
      string(FIND "${output}" "${expect}" at)
      if(at EQUAL -1)
        message(SEND_ERROR "${name}: refused, but without \"${expect}\":\n${output}")
      endif()
    endif()
  endif()
endfunction()

set(zh "中文")

# Layers.
check_tree(downward_includes PASS
  core/a.h "#pragma once\n"
  storage/b.h "#include \"core/a.h\"\n"
  platform/c.h "#include \"core/a.h\"\n"
  controls/d.h "#include \"platform/c.h\"\n"
  ui/e.h "#include \"controls/d.h\"\n#include \"storage/b.h\"\n"
  main.cpp "#include \"ui/e.h\"\n"
  tests/ui/t.cpp "#include \"ui/e.h\"\n#include \"tests/support/s.h\"\n"
  tests/support/s.h "#pragma once\n")
check_tree(controls_including_ui "includes ui, which controls may not use"
  controls/d.h "#include \"ui/e.h\"\n"
  ui/e.h "#pragma once\n")
check_tree(core_including_storage "core/a.cpp:2: includes storage, which core may not use"
  core/a.cpp "// the model\n#include <storage/b.h>\n"
  storage/b.h "#pragma once\n")
check_tree(platform_including_storage "includes storage, which platform may not use"
  platform/c.cpp "#include \"storage/b.h\"\n"
  storage/b.h "#pragma once\n")
check_tree(relative_path_upwards "includes ui, which controls may not use"
  controls/d.cpp "#include \"../ui/e.h\"\n"
  ui/e.h "#pragma once\n")
check_tree(through_a_header "tests/core/t.cpp:1: includes platform, which tests/core may not use"
  tests/core/t.cpp "#include \"tests/support/s.h\"\n"
  tests/support/s.h "#include \"platform/c.h\"\n"
  platform/c.h "#pragma once\n")
check_tree(commented_out_include PASS
  core/a.cpp "// #include \"ui/e.h\"\n/* #include \"ui/e.h\" */\n"
  ui/e.h "#pragma once\n")
check_tree(extras_module_with_its_interface PASS
  ui/extras/charts.cpp "#include \"ui/extras.h\"\n#include \"ui/extras/charts.h\"\n"
  ui/extras/charts.h "#pragma once\n"
  ui/extras.h "#pragma once\n")
check_tree(extras_module_reaching_into_the_program "includes ui, which ui/extras may not use"
  ui/extras/charts.cpp "#include \"ui/Main.h\"\n"
  ui/Main.h "#pragma once\n")
check_tree(unknown_folder "has no layer rule"
  tests/elsewhere/t.cpp "int x\n")

# Encodings.
check_tree(narrow_text_in_ui "ui/e.cpp:2: non-ASCII text in a narrow string literal"
  ui/e.cpp "const char* a = \"abc\"\nconst char* b = \"${zh}\"\n")
check_tree(narrow_character_in_controls "non-ASCII text in a narrow character literal"
  controls/d.cpp "int c = '${zh}'\n")
check_tree(narrow_raw_text_in_tests "tests/ui/t.cpp:1: non-ASCII text in a narrow string"
  tests/ui/t.cpp "auto a = R\"x(${zh})x\"\n")
check_tree(latin1_of_chinese "non-ASCII text in a narrow string literal"
  platform/c.cpp "auto a = QLatin1String(\"${zh}\")\n")
check_tree(narrow_text_after_a_qstringliteral "platform/c.cpp:1: non-ASCII"
  platform/c.cpp "auto a = QStringLiteral(\"a\") + \"${zh}\"\n")
check_tree(wide_and_qt_text PASS
  ui/e.cpp "auto a = QStringLiteral(\"${zh}\" \"b\")\nauto b = u\"${zh}\"\nauto c = U\"${zh}\"\n\
auto d = L\"${zh}\"\nauto e = u8\"${zh}\"\nauto f = uR\"(${zh})\"\nauto g = QStringLiteral(\
f(\"a\") \"${zh}\")\n")
check_tree(escapes_and_comments PASS
  ui/e.cpp "// ${zh} \"${zh}\"\n/* '${zh}' */\nauto a = \"\\xd6\\xd0\"\nint n = 1'000'000\n\
char q = '\\''\nauto s = \"\\\"\"\n#error don't\n")
check_tree(code_page_936_folders PASS
  core/a.cpp "auto a = \"${zh}\"\n"
  storage/b.cpp "auto a = \"${zh}\"\n"
  tests/core/t.cpp "auto a = \"${zh}\"\n"
  tests/storage/t.cpp "auto a = \"${zh}\"\n"
  tests/fuzz/t.cpp "auto a = \"${zh}\"\n"
  bench/bench_files.cpp "auto a = \"${zh}\"\n")
check_tree(qt_benchmark_is_not_code_page_936 "bench/startup_floor.cpp:1: non-ASCII"
  bench/startup_floor.cpp "auto a = \"${zh}\"\n")
string(ASCII 214 208 gbk)  # code page 936 bytes, not UTF-8
check_tree(not_utf8 "not valid UTF-8" core/a.cpp "auto a = \"${gbk}\"\n")
