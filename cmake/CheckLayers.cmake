# Dependencies point one way: ui -> logic -> runtime/store. Each folder of src/ may
# include only the folders listed after it; a logic folder never includes a widget
# header. Run at configure time (and by ctest), so a wrong include stops the build.
if(CMAKE_SCRIPT_MODE_FILE)
    cmake_minimum_required(VERSION 3.25)
endif()
set(PRICEDEX_LAYERS
    "runtime: runtime"
    "store: store runtime"
    "pricefile: pricefile store runtime"
    "pricing: pricing pricefile store runtime"
    "forms: forms pricefile store runtime"
    "catalogue: catalogue pricing pricefile store runtime"
    "frame: frame pricefile store runtime"
    "linked: linked pricing pricefile store runtime"
    "documents: documents linked pricing pricefile store runtime"
    "reports: reports documents linked pricing pricefile store runtime"
    "catlink: catlink documents frame import linked pricing pricefile store runtime"
    "import: import pricefile store runtime"
    "finder: finder catalogue linked pricing pricefile store runtime"
    "cli: cli catlink import finder catalogue documents reports frame linked pricing pricefile store runtime"
    "forms/ui: forms/ui forms pricefile store runtime"
    "pricefile/ui: pricefile/ui forms/ui forms pricing pricefile store runtime"
    "catalogue/ui: catalogue/ui forms/ui catalogue linked forms pricing pricefile store runtime"
    "frame/ui: frame/ui finder/ui catalogue/ui pricefile/ui forms/ui frame finder catalogue linked forms pricing pricefile store runtime"
    "documents/ui: documents/ui frame/ui forms/ui documents linked forms pricing pricefile store runtime"
    "import/ui: import/ui frame/ui pricefile/ui forms/ui import forms pricefile store runtime"
    "reports/ui: reports/ui forms/ui reports documents forms pricing pricefile store runtime"
    "catlink/ui: catlink/ui forms/ui catlink documents linked forms pricing pricefile store runtime"
    "linked/ui: linked/ui forms/ui linked forms pricing pricefile store runtime"
    "finder/ui: finder/ui forms/ui finder catalogue linked forms pricing pricefile store runtime")

function(pricedex_check_layers source_dir)
    set(problems "")
    foreach(layer IN LISTS PRICEDEX_LAYERS)
        string(REGEX MATCH "^([a-z/]+): (.*)$" _ "${layer}")
        set(folder "${CMAKE_MATCH_1}")
        string(REPLACE " " ";" allowed "${CMAKE_MATCH_2}")
        file(GLOB sources "${source_dir}/src/${folder}/*.h" "${source_dir}/src/${folder}/*.cpp")
        foreach(source IN LISTS sources)
            file(STRINGS "${source}" includes REGEX "^#include [\"<]")
            foreach(line IN LISTS includes)
                if(line MATCHES "^#include \"([a-z]+)/(ui/)?[a-z_]+\\.h\"")
                    set(target "${CMAKE_MATCH_1}")
                    if(CMAKE_MATCH_2)
                        set(target "${target}/ui")
                    endif()
                    if(NOT target IN_LIST allowed)
                        list(APPEND problems "${source}: ${line} (src/${folder} may not use src/${target})")
                    endif()
                elseif(NOT folder MATCHES "/ui$" AND line MATCHES
                       "^#include <(QtWidgets|QWidget|QDialog|QApplication|QMessageBox|QMainWindow|QPushButton|QLabel|QLineEdit)>")
                    list(APPEND problems "${source}: ${line} (a logic library includes a widget header)")
                endif()
            endforeach()
        endforeach()
    endforeach()
    if(problems)
        list(JOIN problems "\n  " text)
        message(FATAL_ERROR "Includes against the layering:\n  ${text}")
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
    pricedex_check_layers("${SOURCE_DIR}")
endif()
