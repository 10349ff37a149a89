# Bullet in the web libraries cache: Dynamics, Collision and LinearMath only (the soft-body library
# is not built). Sets what CMake's own FindBullet sets: BULLET_FOUND, BULLET_INCLUDE_DIRS (the
# include/bullet folder) and BULLET_LIBRARIES, in link order.
find_path(BULLET_INCLUDE_DIR NAMES btBulletCollisionCommon.h PATH_SUFFIXES bullet)
find_library(BULLET_DYNAMICS_LIBRARY NAMES BulletDynamics)
find_library(BULLET_COLLISION_LIBRARY NAMES BulletCollision)
find_library(BULLET_MATH_LIBRARY NAMES LinearMath)
mark_as_advanced(BULLET_INCLUDE_DIR BULLET_DYNAMICS_LIBRARY BULLET_COLLISION_LIBRARY BULLET_MATH_LIBRARY)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Bullet
  REQUIRED_VARS BULLET_DYNAMICS_LIBRARY BULLET_COLLISION_LIBRARY BULLET_MATH_LIBRARY BULLET_INCLUDE_DIR)
if(BULLET_FOUND)
  set(BULLET_INCLUDE_DIRS "${BULLET_INCLUDE_DIR}")
  set(BULLET_LIBRARIES "${BULLET_DYNAMICS_LIBRARY}" "${BULLET_COLLISION_LIBRARY}" "${BULLET_MATH_LIBRARY}")
endif()
