# --- content lint: the generated configuration must keep every rule of the data -----------
if(TARGET halyard_lint)
  add_test(NAME content_lint COMMAND halyard_lint ${HALYARD_RESOURCES_DIR})
  # The lint's own tests run it over faulty copies of the generated configuration.
  target_link_libraries(halyard_game_tests PRIVATE halyard_content_lint)
  add_dependencies(halyard_game_tests halyard_config)
endif()
