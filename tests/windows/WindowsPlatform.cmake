# Windows' own platform for the window's tests under Wine, on an X server started per run.
if(NOT XVFB)
    find_program(XVFB Xvfb)
endif()
if(NOT XVFB)
    velkora_tests_left_out("The window's tests on Windows' platform" xvfb)
    return()
endif()
foreach(concern ${concerns})
    add_test(NAME ${concern}.wine.windows
        COMMAND ${PROJECT_SOURCE_DIR}/tests/support/with-xvfb ${CMAKE_CROSSCOMPILING_EMULATOR}
            --display --qt-test $<TARGET_FILE:tst_${concern}> -platform windows)
    # Minutes each under Wine, and not all of it holds there yet: a label of their own.
    set_tests_properties(${concern}.wine.windows PROPERTIES LABELS wine-windows-platform)
endforeach()

# The whole program as a pupil uses it, read off the screen by OCR (Bulgarian).
find_program(TESSERACT tesseract)
if(NOT TESSERACT)
    velkora_tests_left_out("The whole program under Wine" "tesseract-ocr-bul")
    return()
endif()
add_test(NAME program.wine.windows
    COMMAND ${PROJECT_SOURCE_DIR}/tests/support/with-xvfb
        ${CMAKE_CURRENT_LIST_DIR}/program-under-wine ${CMAKE_BINARY_DIR}/program-shots
        ${CMAKE_CROSSCOMPILING_EMULATOR} --display $<TARGET_FILE:velkora>)
