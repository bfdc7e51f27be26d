"""Starts Synapse without its half-minutely summing-up of notifications.

That job, an optimisation without a setting, makes an accepted invitation count as an unread message again, so
unread counts would depend on when it happens to run.
"""
from synapse.app import homeserver
from synapse.storage.databases.main.event_push_actions import EventPushActionsWorkerStore


async def leave_notifications_as_they_are(store):
    pass


EventPushActionsWorkerStore._rotate_notifs = leave_notifications_as_they_are
homeserver.main()
