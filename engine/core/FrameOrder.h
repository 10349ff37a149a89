#pragma once
// One frame of engine::Runtime, in order:
//
//  1. Pending scene loads, in request order. Each builder runs, then the creation and enable hooks
//     of its objects (parents before children, components in the order added), then the load's
//     completed callbacks.
//  2. Input sampled (RuntimeSystem::SampleInput): pointer and key state for this frame.
//  3. Fixed steps, as many as the scaled frame time covers (fixed step 0.02 s): OnFixedUpdate of every
//     live component, then RuntimeSystem::FixedStep (physics), which delivers OnTriggerEnter and
//     OnCollisionEnter.
//  4. OnStart of components that became live since the last frame.
//  5. OnUpdate.
//  6. Routines resumed: those waiting for the next frame, for a scaled or real time that has passed,
//     or for a predicate that now holds. Then RuntimeSystem::Update (animators, audio, UI events).
//  7. OnLateUpdate (cameras follow here).
//  8. Render (RuntimeSystem::Render).
//  9. Routines waiting for the end of the frame.
// 10. Deferred destroys whose time has come, then scene unloads and their completed callbacks.
//
// Objects and components created during a frame get OnCreate/OnEnable at once (or when their
// batch ends), and OnStart in phase 4 of the next frame that reaches it.
