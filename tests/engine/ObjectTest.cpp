/*
 * Checks the object model: references that turn null, copying of object trees, deferred
 * destruction, component lookup by type, messages by name, and templates kept outside a scene. The
 * tests build small trees, add recorders that write callback names such as "o.Awake" to a log,
 * then compare that log and the tree with what is expected. Destruction takes effect when
 * Player::Frame runs, so tests step a frame before checking it. The log is declared before the
 * player because locals are destroyed in reverse order and the player's teardown still writes
 * callbacks to it.
 */
#include <gtest/gtest.h>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Player.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/engine/Recorder.h"

namespace orv::engine::test {

namespace {
// A component that refers to another object of its tree.
class Link : public Behaviour {
    ORV_TYPE(Link, Behaviour)
public:
    Ref<Transform> target;
    Ref<Recorder> outside;

protected:
    // Called on the copy during Instantiate. Remap turns a reference to an object inside the
    // copied tree into one to its counterpart, and hands back a reference to anything outside
    // unchanged. A reference field left out here would go on pointing into the original tree.
    void RemapReferences(const CloneMap& map) override {
        target = map.Remap(target);
        outside = map.Remap(outside);
    }
};

// Not copyable: Instantiate leaves it out.
class Unique : public Component {
    ORV_TYPE(Unique, Component)
public:
    // Declaring the copy constructor, even as deleted, suppresses the implicit default one, which
    // AddComponent needs to build the component.
    Unique() = default;
    Unique(const Unique&) = delete;
};
}  // namespace

TEST(Object, RefsReadNullOnceDestroyedOrFreedAndCastThroughTheType) {
    Log log;
    Player player;
    SceneObject* object = SceneObject::Create("o");
    Recorder* recorder = AddRecorder(object, log);
    Ref<Component> asComponent = recorder;
    // As checks the real type of the object, not the type of the Ref: the Recorder is a Behaviour,
    // so this cast works, while the one to Transform gives an empty Ref.
    Ref<Behaviour> asBehaviour = asComponent.As<Behaviour>();
    EXPECT_TRUE(asBehaviour);
    EXPECT_FALSE(asComponent.As<Transform>());
    EXPECT_EQ(asBehaviour, asComponent);
    EXPECT_EQ(recorder, Cast<Recorder>(static_cast<Object*>(recorder)));
    EXPECT_EQ(nullptr, Cast<Transform>(static_cast<Object*>(recorder)));
    EXPECT_TRUE(Recorder::StaticType().IsA(Component::StaticType()));
    // Comparing addresses shows that the lookup by name returns the class's own type record and
    // not an equal copy of it.
    EXPECT_EQ(&Recorder::StaticType(), Type::Find("Recorder"));

    Object::Destroy(object);
    EXPECT_TRUE(asBehaviour) << "Destroy waits for the end of the frame";
    player.Frame(0.01f);
    EXPECT_FALSE(asBehaviour);
    EXPECT_TRUE(asBehaviour == nullptr);

    // An object that only ever lived in a shared pointer.
    Ref<Recorder> freed;
    {
        // No scene or Destroy call is involved here: the shared pointer frees the recorder at the
        // end of the block, and the Ref must notice that by itself.
        auto loose = std::make_shared<Recorder>();
        freed = loose.get();
        EXPECT_TRUE(freed);
    }
    EXPECT_FALSE(freed);
}

TEST(Object, InstantiateCopiesTheTreeAndRedirectsInnerReferences) {
    Log log;
    Player player;
    SceneObject* root = SceneObject::Create("root");
    root->SetTag("Player");
    root->SetLayer(5);
    root->GetTransform()->SetLocalPosition({1, 2, 3});
    Recorder* recorder = AddRecorder(root, log);
    recorder->value = 7;
    SceneObject* child = SceneObject::Create("child");
    child->GetTransform()->SetParent(root->GetTransform(), false);
    child->SetActive(false);
    auto* link = child->AddComponent<Link>();
    link->target = root->GetTransform();
    Recorder* outsider = AddRecorder("outsider", log);
    link->outside = outsider;
    // The copy has to leave this component out and still succeed for the rest of the tree.
    root->AddComponent<Unique>();
    // Building the tree has logged callbacks of its own; clearing them leaves just those of the
    // copy for the check below.
    log.clear();

    // Instantiating a component copies the whole object it sits on, children included, and returns
    // the matching component of the copy.
    Recorder* copyRecorder = Object::Instantiate(recorder);
    ASSERT_NE(nullptr, copyRecorder);
    SceneObject* copy = copyRecorder->GetSceneObject();
    EXPECT_NE(root, copy);
    EXPECT_EQ("root(Clone)", copy->Name());
    EXPECT_EQ("Player", copy->Tag());
    EXPECT_EQ(5, copy->Layer());
    EXPECT_EQ(7, copyRecorder->value);
    EXPECT_TRUE(Vector3::Approximately({1, 2, 3}, copy->GetTransform()->Position()));
    EXPECT_EQ(nullptr, copy->GetComponent<Unique>()) << "a class without a copy is left out";
    Transform* copyChild = copy->GetTransform()->Find("child");
    ASSERT_NE(nullptr, copyChild);
    EXPECT_FALSE(copyChild->GetSceneObject()->ActiveSelf());
    auto* copyLink = copyChild->GetSceneObject()->GetComponent<Link>();
    ASSERT_NE(nullptr, copyLink);
    EXPECT_EQ(copy->GetTransform(), copyLink->target.Get())
        << "inner reference points into the copy";
    EXPECT_EQ(outsider, copyLink->outside.Get()) << "outer reference is kept";
    // The child adds nothing to the log, since it carries a Link and no recorder.
    EXPECT_EQ((Log{"root(Clone).Awake", "root(Clone).OnEnable"}), log);
    // One child each: the copied child hangs under the copy, and the original keeps its own.
    EXPECT_EQ(2, root->GetTransform()->ChildCount() + copy->GetTransform()->ChildCount());

    // Under a parent: local placement kept unless worldPositionStays.
    SceneObject* holder = SceneObject::Create("holder");
    holder->GetTransform()->SetPosition({10, 0, 0});
    SceneObject* local = Object::Instantiate(root, holder->GetTransform());
    SceneObject* world = Object::Instantiate(root, holder->GetTransform(), true);
    // The copy keeps its local (1, 2, 3) under a holder at (10, 0, 0), which gives (11, 2, 3).
    // With the third argument true it keeps the world position (1, 2, 3) instead.
    EXPECT_TRUE(Vector3::Approximately({11, 2, 3}, local->GetTransform()->Position()));
    EXPECT_TRUE(Vector3::Approximately({1, 2, 3}, world->GetTransform()->Position()));
    EXPECT_EQ(holder->GetTransform(), world->GetTransform()->Parent());
}

TEST(Object, DestroyIgnoresTransformsAndRepeatsAndComponentsLeaveTheirObject) {
    Log log;
    Player player;
    SceneObject* object = SceneObject::Create("o");
    Recorder* recorder = AddRecorder(object, log);
    // An object can't exist without its transform, so this request is dropped: the object is still
    // alive after the frame.
    Object::Destroy(object->GetTransform());
    Object::Destroy(recorder);
    // A second Destroy of the same component before the frame ends must not lead to a second
    // OnDestroy.
    Object::Destroy(recorder);
    player.Frame(0.01f);
    EXPECT_EQ(1, Only(log, {"OnDestroy"}).size());
    EXPECT_FALSE(object->Destroyed());
    // The one component left is the transform, which counts as a component like the others.
    EXPECT_EQ(1, object->ComponentCount());
    EXPECT_EQ(nullptr, object->GetComponent<Recorder>());
}

// The tree is root, then a, then b, with b inactive. The recorders sit on a and b, so a hit on
// root itself would be wrong.
TEST(Object, ComponentsAreFoundByTypeInTheObjectItsChildrenAndParents) {
    Log log;
    Player player;
    SceneObject* root = SceneObject::Create("root");
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = SceneObject::Create("b");
    a->GetTransform()->SetParent(root->GetTransform());
    b->GetTransform()->SetParent(a->GetTransform());
    Recorder* inA = AddRecorder(a, log);
    Recorder* inB = AddRecorder(b, log);
    b->SetActive(false);

    EXPECT_EQ(inA, root->GetComponentInChildren<Recorder>());
    // Inactive objects are skipped unless true is passed, so b's recorder is missing here and
    // appears in the next check, after its parent's.
    EXPECT_EQ((std::vector<Recorder*>{inA}), root->GetComponentsInChildren<Recorder>());
    EXPECT_EQ((std::vector<Recorder*>{inA, inB}), root->GetComponentsInChildren<Recorder>(true));
    // The upward search starts at the object itself, and b finds its own recorder although it is
    // inactive. Root finds nothing because the search never goes down.
    EXPECT_EQ(inB, b->GetComponentInParent<Recorder>());
    EXPECT_EQ(inA, a->GetComponentInParent<Behaviour>());
    EXPECT_EQ(nullptr, root->GetComponentInParent<Recorder>());
    EXPECT_EQ(inB, b->GetComponent<Behaviour>()) << "found by a base type";
    EXPECT_EQ(nullptr, root->GetComponent<Recorder>());

    // The type forms, for callers that hold only a type record.
    const Type* type = Type::Find("Recorder");
    ASSERT_NE(nullptr, type);
    Component* added = root->AddComponent(*type);
    ASSERT_NE(nullptr, added);
    // The recorder added above is found again, so no second one is made and the count stays at
    // two: transform and recorder.
    EXPECT_EQ(added, root->GetOrAddComponent(*type));
    EXPECT_EQ(2, root->ComponentCount());
    EXPECT_EQ(nullptr, root->AddComponent(Transform::StaticType())) << "one transform only";
    EXPECT_EQ(nullptr, root->AddComponent(SceneObject::StaticType())) << "not a component";
}

}  // namespace orv::engine::test

namespace orv::engine::test {

namespace {
// Handles OnLogin and nothing else. The return value of OnMessage tells the sender whether the
// message was handled, and SendMessage returns how many behaviours said yes.
class Listener : public Behaviour {
    ORV_TYPE(Listener, Behaviour)
public:
    std::vector<std::string> heard;

protected:
    bool OnMessage(std::string_view method, const std::string& argument) override {
        if (method != "OnLogin") {
            return false;
        }
        heard.push_back(argument);
        return true;
    }
};
}  // namespace

TEST(Object, MessagesReachTheBehavioursThatHandleThemOnActiveObjects) {
    Player player;
    SceneObject* object = SceneObject::Create("sdk");
    auto* first = object->AddComponent<Listener>();
    auto* second = object->AddComponent<Listener>();
    second->SetEnabled(false);  // disabled behaviours still receive messages
    EXPECT_EQ(2, object->SendMessage("OnLogin", "{}"));
    EXPECT_EQ(0, object->SendMessage("OnPay", "{}"));
    object->SetActive(false);
    // Unlike a disabled behaviour, an inactive object gets no messages at all, so "x" must not
    // turn up in the lists compared below.
    EXPECT_EQ(0, object->SendMessage("OnLogin", "x"));
    EXPECT_EQ((std::vector<std::string>{"{}"}), first->heard);
    EXPECT_EQ(first->heard, second->heard);
    EXPECT_NE(nullptr, Type::Find("SceneObject"));
}

}  // namespace orv::engine::test

namespace orv::engine::test {

TEST(Object, TemplatesOutsideTheSceneRunNothingAndInstantiateIntoIt) {
    Log log;
    std::shared_ptr<SceneObject> templateRoot;
    {
        Player player;
        // The template belongs to this shared pointer and not to a scene, which is why the scene's
        // root count stays 0 and its recorders log nothing during the frame.
        templateRoot = std::make_shared<SceneObject>();
        templateRoot->SetName("Hero");
        AddRecorder(templateRoot.get(), log);
        auto part = std::make_shared<SceneObject>();
        part->SetName("Weapon");
        AddRecorder(part.get(), log);
        part->GetTransform()->SetParent(templateRoot->GetTransform(), false);
        // Once parented, the part no longer needs its own pointer: the parent keeps it alive, as
        // the copy's Weapon child and the template's child count show.
        part.reset();
        player.Frame(0.01f);
        EXPECT_EQ(Log{}, log) << "a template runs no callbacks";
        EXPECT_EQ(0, player.ActiveScene().RootCount());

        SceneObject* hero = Object::Instantiate(templateRoot.get());
        EXPECT_EQ("Hero(Clone)", hero->Name());
        EXPECT_NE(nullptr, hero->GetTransform()->Find("Weapon"));
        // The copy lands in the scene and wakes up parent first, with both callbacks of one object
        // run before its child's.
        EXPECT_EQ(
            (Log{"Hero(Clone).Awake", "Hero(Clone).OnEnable", "Weapon.Awake", "Weapon.OnEnable"}),
            log);
        EXPECT_EQ(1, templateRoot->GetTransform()->ChildCount());
        // What is logged from here on comes from the player's destruction at the end of this
        // block: OnDisable for the whole tree first, then OnDestroy, parent before child both
        // times.
        log.clear();
    }
    // The template outlives the player that it was made under.
    EXPECT_EQ((Log{"Hero(Clone).OnDisable", "Weapon.OnDisable", "Hero(Clone).OnDestroy",
                   "Weapon.OnDestroy"}),
              log);
    // Frees the template when no player exists any more, which must work without one.
    templateRoot.reset();
}

}  // namespace orv::engine::test
