#pragma once
// Small vector, angle and colour helpers shared by the framework's services. Angles are degrees
// unless a function says radians; the 2-D functions work in the x-y plane, the "3D" circle
// functions in the x-z plane.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {
class Transform;
}

namespace OVCore {

class MathHelper {
public:
    // Equal within a relative 1e-6 (and a few float epsilons near zero).
    static bool Approximately(float a, float b);

    // `v` shortened to `maxMagnitude` when longer; unchanged otherwise (also exactly at the limit).
    static glm::vec3 LimitMagnitude(const glm::vec3& v, float maxMagnitude);
    // minValue..maxValue as key goes minKey..maxKey, clamped. Equal keys: a step at the key.
    static float KeyInterpolate(float key, float minKey, float maxKey, float minValue, float maxValue);

    static float MapFloatUnclamped(float value, float inMin, float inMax, float outMin, float outMax);
    // Clamped between the two output bounds whichever is larger, so 1..0 inverts.
    static float MapFloatClamped(float value, float inMin, float inMax, float outMin, float outMax);
    static float Remap(float value, float from1, float to1, float from2, float to2);
    // A^n by repeated 64-bit multiplication, wrapping on overflow; 1 for n ≤ 0.
    static int64_t LongPower(int64_t a, int n);

    // Signed angle of vec2 − vec1 from +x, negative below.
    static float AngleBetween(const glm::vec2& vec1, const glm::vec2& vec2);
    // Angle of the x-y part of vec2 − vec1 from +x, negative when vec2.z < vec1.z.
    static float AngleBetween3D(const glm::vec3& vec1, const glm::vec3& vec2);
    // Unit vector from `from` to `target`; zero when they coincide.
    static glm::vec3 DirectionTo(const glm::vec3& from, const glm::vec3& target);
    // (y, −x, 0) when `left`, else (−y, x, 0).
    static glm::vec3 PerpendicularVector2D(const glm::vec3& vector, bool left = true);
    static glm::vec3 RotateDirectionByAngle(const glm::vec3& direction, float angle);
    // Rotation about z by atan2(d.y, d.x) − 90° with d = from − target.
    static glm::quat LookAt2D(const glm::vec2& from, const glm::vec2& target);

    static float AngleOnCircle(const glm::vec2& circleCenter, const glm::vec2& pointOnCircle);  // radians
    static float AngleOnCircle3D(const glm::vec3& circleCenter, const glm::vec3& point);        // radians, x-z
    // The point `angularVelocity` (radians per second) × frame time further round the circle.
    static glm::vec3 MoveInCircle(const glm::vec3& circleCenter, float radius, float angleOnCircle, float angularVelocity,
                                  bool clockWise);
    static glm::vec3 MoveInCircleByAngle3D(const glm::vec3& circleCenter, float startAngle, float angle);  // unit radius
    static glm::vec3 PointOnCircle(const glm::vec3& circleCenter, float angle);                          // unit radius
    static glm::vec3 PointOnCircle3D(const glm::vec3& circleCenter, float angle);                        // unit radius
    static glm::vec3 RotateByAngle(const glm::vec3& vector, float angle);                                // radians, x-z

    // The nearest transform closer than maxDistance (the first of equals), or nullptr.
    static engine::Transform* GetClosest(const glm::vec3& referencePoint, const std::vector<engine::Transform*>& objects,
                                         float maxDistance);
    // The nearest point (the first of equals); (−∞, −∞, −∞) for none.
    static glm::vec3 GetClosest(const glm::vec3& referencePoint, const std::vector<glm::vec3>& points);

    static float NormalizeAngle(float eulerAngle);  // [0, 360)
    static float ClampAngle(float angle, float min, float max);
    // Rotation about z by the multiple of anglePrecision nearest the z angle (ties up); precision ≤ 0 keeps it.
    static glm::quat RoundRotation2D(const glm::quat& rotation, float anglePrecision);

    // Hue 0..0.8, saturation 0.5..0.8, value 0.8..1, opaque; from the shared random generator.
    static glm::vec4 MakeRandomColour();
    // HTML notation after a "#": RGB, RGBA, RRGGBB or RRGGBBAA. Anything else logs a warning and gives (0, 0, 0, 0).
    static glm::vec4 HexToColor(const std::string& hexCode);
    static std::string ColorToHex(const glm::vec4& colour);  // "RRGGBBAA", upper case
    static bool AreColoursEqual(const glm::vec4& colour1, const glm::vec4& colour2, float tolerance);
};

}  // namespace OVCore
